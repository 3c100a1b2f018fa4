# The web build: emscripten compiles index.js and index.wasm into the build folder, and
# web/make-dist.mjs puts what a player downloads into dist/: the page, the service worker, the
# code, the resources in packs, the manifest and the icons, each but the page and the worker
# under its content hash, each with its brotli and gzip copies.
set(RVH_WEB_DIR ${CMAKE_SOURCE_DIR}/web)
set_target_properties(rvhustle PROPERTIES
  OUTPUT_NAME index
  SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
target_link_options(rvhustle PRIVATE
  --pre-js ${RVH_WEB_DIR}/pre.js
  --js-library ${RVH_WEB_DIR}/library_rvh.js
  # The page writes the resources into the file system as they arrive.
  -sFORCE_FILESYSTEM=1
  -sENVIRONMENT=web,node
  -sALLOW_MEMORY_GROWTH=1
  -sMIN_WEBGL_VERSION=1
  -sMAX_WEBGL_VERSION=2)
set_property(TARGET rvhustle APPEND PROPERTY LINK_DEPENDS ${RVH_WEB_DIR}/pre.js ${RVH_WEB_DIR}/library_rvh.js)

# The folder is made again whenever the code, a resource or a page file changes.
file(GLOB RVH_WEB_INPUTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*)
list(APPEND RVH_WEB_INPUTS ${RVH_WEB_DIR}/index.html ${RVH_WEB_DIR}/page.js ${RVH_WEB_DIR}/page.css
     ${RVH_WEB_DIR}/manifest.webmanifest ${RVH_WEB_DIR}/sw.js ${RVH_WEB_DIR}/make-dist.mjs
     ${RVH_WEB_DIR}/title-resources.txt)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/dist/index.html
  COMMAND node ${RVH_WEB_DIR}/make-dist.mjs ${CMAKE_BINARY_DIR} ${RVH_RESOURCE_DIR} ${CMAKE_BINARY_DIR}/dist
  DEPENDS rvhustle ${RVH_WEB_INPUTS} ${RVH_RESOURCE_DIR}/.assets-stamp
  VERBATIM)
add_custom_target(web_dist ALL DEPENDS ${CMAKE_BINARY_DIR}/dist/index.html)
