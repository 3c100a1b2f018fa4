# The web build: index.html with its script, wasm and packed resources at the top of the build
# folder, beside the manifest, the icons and the service worker that caches them all.
set(RVH_WEB_DIR ${CMAKE_SOURCE_DIR}/web)
set_target_properties(rvhustle PROPERTIES
  OUTPUT_NAME index
  SUFFIX .html
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
target_link_options(rvhustle PRIVATE
  --preload-file ${RVH_RESOURCE_DIR}@/resources
  # The icons are the manifest's, beside the page; the stamp is the generator's bookkeeping.
  "SHELL:--exclude-file '*/icons/*'" "SHELL:--exclude-file '*/.assets-stamp'"
  --shell-file ${RVH_WEB_DIR}/shell.html
  --pre-js ${RVH_WEB_DIR}/pre.js
  --js-library ${RVH_WEB_DIR}/library_rvh.js
  -sMINIFY_HTML=0
  -sENVIRONMENT=web,node
  -sALLOW_MEMORY_GROWTH=1
  -sMIN_WEBGL_VERSION=1
  -sMAX_WEBGL_VERSION=2)
# The resources and the page are put together when linking, so a change to any of them links
# again.
file(GLOB RVH_WEB_INPUTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*)
list(APPEND RVH_WEB_INPUTS ${RVH_WEB_DIR}/shell.html ${RVH_WEB_DIR}/pre.js ${RVH_WEB_DIR}/library_rvh.js
     ${RVH_WEB_DIR}/manifest.webmanifest ${RVH_WEB_DIR}/sw.js ${RVH_WEB_DIR}/make-sw.mjs)
set_property(TARGET rvhustle APPEND PROPERTY LINK_DEPENDS
  ${RVH_WEB_INPUTS} ${RVH_RESOURCE_DIR}/.assets-stamp)

set(RVH_WEB_FILES index.html index.js index.wasm index.data manifest.webmanifest
                  icons/icon-192.png icons/icon-512.png)
add_custom_command(TARGET rvhustle POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${RVH_WEB_DIR}/manifest.webmanifest ${CMAKE_BINARY_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${RVH_RESOURCE_DIR}/icons ${CMAKE_BINARY_DIR}/icons
  COMMAND node ${RVH_WEB_DIR}/make-sw.mjs ${CMAKE_BINARY_DIR} ${RVH_WEB_FILES}
  VERBATIM)
