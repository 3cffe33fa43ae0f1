# The web build's libraries: built with emcc from Debian's source packages into a cache outside
# the work tree by scripts/web-deps.sh (CITYRUSH_WEB_CACHE, default ~/.cache/cityrush-web).
# They get the target names of the desktop build, so no folder's list changes.
if(DEFINED ENV{CITYRUSH_WEB_CACHE})
  set(web_cache "$ENV{CITYRUSH_WEB_CACHE}")
elseif(DEFINED ENV{HOME})
  set(web_cache "$ENV{HOME}/.cache/cityrush-web")
else()
  set(web_cache "/root/.cache/cityrush-web")
endif()
set(CITYRUSH_WEB_PREFIX "${web_cache}/prefix" CACHE PATH "emcc-built libraries")
set(P ${CITYRUSH_WEB_PREFIX})
if(NOT EXISTS ${P}/lib/libSDL2.a)
  message(FATAL_ERROR "no web libraries in ${P}: run scripts/web-deps.sh")
endif()

# cr_web_lib(target include-dir lib...): an imported target over static libraries of the cache.
function(cr_web_lib target include)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set(libs)
  foreach(l ${ARGN})
    list(APPEND libs ${P}/lib/lib${l}.a)
  endforeach()
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${include}"
    INTERFACE_LINK_LIBRARIES "${libs}")
endfunction()

# What the header-only libraries and C++20's <coroutine> need (cmake/web-include).
include_directories(BEFORE SYSTEM ${PROJECT_SOURCE_DIR}/cmake/web-include)
include_directories(SYSTEM ${P}/include)

# A page that is not cross-origin isolated runs one thread: the game's pools and workers take
# their single-thread form (ProcessorCount() is 1 there).
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
cr_web_lib(SQLite::SQLite3 ${P}/include sqlite3)
cr_web_lib(nlohmann_json::nlohmann_json ${P}/include)
cr_web_lib(CLI11::CLI11 ${P}/include)
cr_web_lib(PkgConfig::BULLET ${P}/include/bullet BulletDynamics BulletCollision LinearMath)
set(RECAST_INCLUDE_DIR ${P}/include/recastnavigation)
foreach(lib Recast Detour DetourCrowd DetourTileCache)
  cr_web_lib(recast::${lib} ${RECAST_INCLUDE_DIR} ${lib})
endforeach()
set(STB_INCLUDE_DIR ${P}/include/stb)
if(CITYRUSH_WINDOWED)
  cr_web_lib(SDL2::SDL2 "${P}/include;${P}/include/SDL2" SDL2)
  add_library(OpenGL::GL INTERFACE IMPORTED GLOBAL)
  cr_web_lib(PkgConfig::IMGUI ${P}/include/imgui imgui)
endif()
