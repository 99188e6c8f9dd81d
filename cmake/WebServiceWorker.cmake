# Run as a script after the browser build links: writes PAGE/service-worker.js
# from SOURCE with the build's name, a hash of the files it caches.
set(text "")
foreach(name archery.js archery.wasm archery.data index.html manifest.webmanifest)
  file(SHA256 ${PAGE}/${name} hash)
  string(APPEND text ${hash})
endforeach()
string(SHA256 build "${text}")
string(SUBSTRING ${build} 0 16 ARCHERY_BUILD)
configure_file(${SOURCE} ${PAGE}/service-worker.js @ONLY)
