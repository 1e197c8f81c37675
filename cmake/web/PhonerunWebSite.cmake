# The web build's page (included by app/CMakeLists.txt for the phonerun target): the
# assets are staged small (JSON without whitespace, fonts cut to the game's
# languages), packed by the linker into phonerun.data, and the target phonerun_site
# writes the page into site/ of the build folder with hashed names, the manifest,
# the service worker and precompressed copies (scripts/web/site.js).
find_program(PHONERUN_NODE node REQUIRED)
find_program(PHONERUN_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
set(_page ${CMAKE_SOURCE_DIR}/app/web)
set(_scripts ${CMAKE_SOURCE_DIR}/scripts/web)
set(_link ${CMAKE_BINARY_DIR}/link)
set(_stage ${CMAKE_BINARY_DIR}/stage)
set(_site ${CMAKE_BINARY_DIR}/site)
set(_fonts /usr/share/fonts/truetype/dejavu)

file(GLOB_RECURSE _assets CONFIGURE_DEPENDS ${PHONERUN_SOURCE_ASSETS}/*)
add_custom_command(OUTPUT ${_stage}/stamp
  COMMAND ${PHONERUN_NODE} ${_scripts}/stage-assets.js ${PHONERUN_SOURCE_ASSETS} ${_stage} ${_fonts} ${PHONERUN_PYTHON3}
  DEPENDS ${_assets} ${_scripts}/stage-assets.js ${_fonts}/DejaVuSans.ttf ${_fonts}/DejaVuSans-Bold.ttf
  COMMENT "Staging the web build's assets" VERBATIM)
add_custom_target(phonerun_web_assets DEPENDS ${_stage}/stamp)
add_dependencies(phonerun phonerun_web_assets)

set_target_properties(phonerun PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${_link} SUFFIX ".js")
target_link_options(phonerun PRIVATE
  -sENVIRONMENT=web -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  -sDISABLE_EXCEPTION_CATCHING=0 -sFORCE_FILESYSTEM=1 -lidbfs.js
  "SHELL:--pre-js ${_page}/pre.js"
  "SHELL:--preload-file ${_stage}/assets@/assets"
  "SHELL:--preload-file ${_stage}/fonts/DejaVuSans.ttf@${_fonts}/DejaVuSans.ttf"
  "SHELL:--preload-file ${_stage}/fonts/DejaVuSans-Bold.ttf@${_fonts}/DejaVuSans-Bold.ttf")
set_property(TARGET phonerun APPEND PROPERTY LINK_DEPENDS ${_page}/pre.js ${_stage}/stamp)

set(_icon ${PHONERUN_SOURCE_ASSETS}/Resources/Sprites/Apps/Elec.png)
add_custom_command(OUTPUT ${_site}/index.html
  COMMAND ${PHONERUN_NODE} ${_scripts}/site.js ${_link} ${_site} ${_page} ${_icon}
  DEPENDS phonerun ${_scripts}/site.js ${_page}/index.html ${_page}/sw.js ${_icon}
  COMMENT "Packing the web page" VERBATIM)
add_custom_target(phonerun_site ALL DEPENDS ${_site}/index.html)
