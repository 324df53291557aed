# The game for the browser: the same engine layer and game sources, built by
# Emscripten into one page with its program and data (make web). Included
# by the top-level CMakeLists.txt only under Emscripten's toolchain; the
# desktop build never reads this file.
#
# KEYCARD_WEB_LIBS is the folder tools/web-libs prints: the web builds of
# SDL2, SDL2_ttf, SDL2_mixer, freetype, Bullet and Recast/Detour.
set(KEYCARD_WEB_LIBS "" CACHE PATH "web builds of the libraries (tools/web-libs)")
if(NOT KEYCARD_WEB_LIBS OR NOT EXISTS "${KEYCARD_WEB_LIBS}/lib/libSDL2.a")
  message(FATAL_ERROR "KEYCARD_WEB_LIBS must name the folder tools/web-libs prints (no libSDL2.a in \"${KEYCARD_WEB_LIBS}\")")
endif()
set(WEB_LIB "${KEYCARD_WEB_LIBS}/lib")

# Header-only libraries come from the machine's Debian packages; only their
# own folders are put on the path, never /usr/include itself, whose C
# library headers are not the browser's.
set(HOST_HEADERS "${CMAKE_BINARY_DIR}/host-headers")
file(MAKE_DIRECTORY "${HOST_HEADERS}")
file(MAKE_DIRECTORY "${HOST_HEADERS}/GL")
# Recast's headers come with its web build, whose version the machine's
# package need not share; the machine's are used only by the stand-in.
set(HOST_HEADER_LIST glm nlohmann stb/stb_image.h stb/stb_image_write.h GL/glcorearb.h)
set(WEB_NAV OFF)
if(EXISTS "${WEB_LIB}/libDetourCrowd.a" AND EXISTS "${KEYCARD_WEB_LIBS}/include/recastnavigation/DetourCrowd.h")
  set(WEB_NAV ON)
  set(NAV_HEADERS "${KEYCARD_WEB_LIBS}/include/recastnavigation")
  file(REMOVE "${HOST_HEADERS}/recastnavigation")
else()
  list(APPEND HOST_HEADER_LIST recastnavigation)
  set(NAV_HEADERS "${HOST_HEADERS}/recastnavigation")
endif()
foreach(h ${HOST_HEADER_LIST})
  string(REGEX REPLACE "^stb/" "" n "${h}")
  if(NOT EXISTS "/usr/include/${h}")
    message(FATAL_ERROR "/usr/include/${h} is missing: run tools/setup")
  endif()
  file(CREATE_LINK "/usr/include/${h}" "${HOST_HEADERS}/${n}" SYMBOLIC)
endforeach()

add_compile_options(-Wall -Wextra -Wno-unused-parameter -Wno-deprecated-experimental-coroutine
                    -Wno-unused-private-field -Wno-infinite-recursion -mtail-call
                    -sUSE_SDL=0 -sDISABLE_EXCEPTION_CATCHING=0)
if(KEYCARD_WERROR)
  add_compile_options(-Werror)
endif()
include_directories(BEFORE SYSTEM "${CMAKE_SOURCE_DIR}/web/compat")
include_directories(SYSTEM "${KEYCARD_WEB_LIBS}/include" "${KEYCARD_WEB_LIBS}/include/SDL2"
                    "${KEYCARD_WEB_LIBS}/include/bullet" "${HOST_HEADERS}" "${NAV_HEADERS}")
include_directories("${CMAKE_SOURCE_DIR}")

set(GAME_DIRS platform core player interaction audio monsters zones ui services app)
set(WEB_SOURCES "${CMAKE_SOURCE_DIR}/web/stb.c")
foreach(d ${GAME_DIRS})
  file(GLOB_RECURSE s CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${d}/*.cpp)
  list(APPEND WEB_SOURCES ${s})
endforeach()

set(NAV_LIBS "")
if(WEB_NAV)
  set(NAV_LIBS "${WEB_LIB}/libDetourCrowd.a" "${WEB_LIB}/libDetour.a" "${WEB_LIB}/libRecast.a")
else()
  # Without Recast's sources (tools/setup-web says when it could not fetch
  # them) the page is built with navigation that never builds a mesh: the
  # creatures stand where they are placed, the rest of the game plays.
  message(WARNING "no web build of Recast/Detour in ${KEYCARD_WEB_LIBS}: the page's creatures will not walk")
  list(APPEND WEB_SOURCES "${CMAKE_SOURCE_DIR}/web/RecastStandIn.cpp")
endif()

set(SITE "${CMAKE_BINARY_DIR}/site")
add_executable(keycard ${WEB_SOURCES})
set_target_properties(keycard PROPERTIES OUTPUT_NAME keycard SUFFIX ".html" RUNTIME_OUTPUT_DIRECTORY "${SITE}")
target_link_libraries(keycard PRIVATE
  "${WEB_LIB}/libSDL2_ttf.a" "${WEB_LIB}/libfreetype.a" "${WEB_LIB}/libSDL2_mixer.a" "${WEB_LIB}/libSDL2.a"
  "${WEB_LIB}/libBulletDynamics.a" "${WEB_LIB}/libBulletCollision.a" "${WEB_LIB}/libLinearMath.a"
  ${NAV_LIBS})

# The data the program reads, packed beside it and loaded before it starts:
# the scenes, templates, sounds and settings, and the font from the system
# folder where the desktop finds it. The map sources stay out.
set(FONT /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
file(GLOB_RECURSE WEB_DATA CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
target_link_options(keycard PRIVATE
  -sUSE_SDL=0 -sDISABLE_EXCEPTION_CATCHING=0 -mtail-call
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728
  -sFORCE_FILESYSTEM=1 -lidbfs.js -sMINIFY_HTML=0
  # SDL's audio asks for these from Emscripten's own library (named in a
  # file: their names start with a dollar sign, which make would take).
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/library-funcs.json"
  "-sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','addRunDependency','removeRunDependency']"
  "-sEXPORTED_FUNCTIONS=['_main','_malloc','_free']"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets" "SHELL:--exclude-file */maps/*"
  "SHELL:--preload-file ${FONT}@${FONT}"
  "SHELL:--shell-file ${CMAKE_SOURCE_DIR}/web/shell.html"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/keycard-page.js")
set_property(TARGET keycard APPEND PROPERTY LINK_DEPENDS
  "${CMAKE_SOURCE_DIR}/web/shell.html" "${CMAKE_SOURCE_DIR}/web/keycard-page.js" ${WEB_DATA})

# The page is served as index.html.
add_custom_command(TARGET keycard POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy "${SITE}/keycard.html" "${SITE}/index.html")
