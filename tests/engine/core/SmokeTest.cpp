/*
 * Builds and destroys an engine without a fixture, as a minimal check.
 */
#include <gtest/gtest.h>
#include "engine/core/Core.h"
TEST(Smoke, Builds) { engine::Engine e; SUCCEED(); }
