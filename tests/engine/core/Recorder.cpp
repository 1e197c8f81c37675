/*
 * Keeps the PR_REGISTER line for Recorder in one source file.
 */
#include "Recorder.h"
namespace phonerun_test {
PR_REGISTER(Recorder)
}
