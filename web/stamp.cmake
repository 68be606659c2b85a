# The browser build's page, made after the game links (cmake -P, from CMakeLists.txt):
# copies what the page loads beside the game's files and writes the build's version and
# sizes into the page and its service worker.
#   cmake -DSOURCE_DIR=<the repository> -DOUT_DIR=<the folder of clawmeadow.js> -P stamp.cmake
#
# The version is a digest of every file the worker caches (and of the page's own text), so
# any change to the game or the page makes a new one, which the browser installs as an
# update.
cmake_minimum_required(VERSION 3.25)

# Beside the game: the fonts (the page downloads them for its card and for the game, so
# they are not in clawmeadow.data), the logo on the card, the manifest and the icons.
set(copies
  "assets/fonts/comfortaa/Comfortaa-Bold.ttf=fonts/Comfortaa-Bold.ttf"
  "assets/fonts/quicksand/Quicksand-Bold.ttf=fonts/Quicksand-Bold.ttf"
  "assets/fonts/quicksand/Quicksand-Medium.ttf=fonts/Quicksand-Medium.ttf"
  "assets/art/logo.svg=logo.svg"
  "web/manifest.webmanifest=manifest.webmanifest")
file(GLOB icons RELATIVE "${SOURCE_DIR}/web" "${SOURCE_DIR}/web/icons/*.png")
list(SORT icons)
foreach(icon IN LISTS icons)
  list(APPEND copies "web/${icon}=${icon}")
endforeach()
file(MAKE_DIRECTORY "${OUT_DIR}/fonts" "${OUT_DIR}/icons")
set(copied "")
foreach(pair IN LISTS copies)
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 from)
  list(GET pair 1 to)
  file(COPY_FILE "${SOURCE_DIR}/${from}" "${OUT_DIR}/${to}" ONLY_IF_DIFFERENT)
  list(APPEND copied "${to}")
endforeach()

# What the page downloads with its progress bar, with the sizes it counts against.
set(downloads clawmeadow.js clawmeadow.wasm clawmeadow.data
  fonts/Comfortaa-Bold.ttf fonts/Quicksand-Bold.ttf fonts/Quicksand-Medium.ttf)
set(sizes "")
foreach(name IN LISTS downloads)
  if(NOT EXISTS "${OUT_DIR}/${name}")
    message(FATAL_ERROR "stamp.cmake: ${OUT_DIR}/${name} is missing")
  endif()
  file(SIZE "${OUT_DIR}/${name}" size)
  list(APPEND sizes "\"${name}\": ${size}")
endforeach()
list(JOIN sizes ", " sizes)
set(CLAWMEADOW_FILES "{${sizes}}")

# Everything the service worker keeps for offline starts.
set(cached index.html clawmeadow.js clawmeadow.wasm clawmeadow.data ${copied})
list(REMOVE_DUPLICATES cached)
set(digests "")
foreach(name IN LISTS cached)
  if(name STREQUAL "index.html")
    file(SHA256 "${SOURCE_DIR}/web/index.html" digest)
  else()
    file(SHA256 "${OUT_DIR}/${name}" digest)
  endif()
  string(APPEND digests "${name} ${digest}\n")
endforeach()
file(SHA256 "${SOURCE_DIR}/web/sw.js" digest)
string(APPEND digests "sw.js ${digest}\n")
string(SHA256 version "${digests}")
string(SUBSTRING "${version}" 0 16 CLAWMEADOW_VERSION)
list(TRANSFORM cached PREPEND "\"")
list(TRANSFORM cached APPEND "\"")
list(JOIN cached ", " CLAWMEADOW_CACHED_FILES)
set(CLAWMEADOW_CACHED_FILES "[${CLAWMEADOW_CACHED_FILES}]")

configure_file("${SOURCE_DIR}/web/index.html" "${OUT_DIR}/index.html" @ONLY)
configure_file("${SOURCE_DIR}/web/sw.js" "${OUT_DIR}/sw.js" @ONLY)
message(STATUS "browser build ${CLAWMEADOW_VERSION}: ${OUT_DIR}/index.html")
