# How the packages' libraries are linked. With lld, every program links with it and takes the
# static archives where the packages ship them: a player that carries their code starts faster
# (the loader maps fewer libraries and binds fewer symbols) and holds only the pages it runs. lld
# takes archives in any order, so each library names only its own packages.
option(REDER_STATIC_PACKAGES "Link the packages' static archives where they exist (with lld)" ON)
include(CheckLinkerFlag)
check_linker_flag(CXX "-fuse-ld=lld" REDER_HAS_LLD)
if(REDER_HAS_LLD)
  add_link_options(-fuse-ld=lld)
endif()
if(REDER_STATIC_PACKAGES AND REDER_HAS_LLD)
  set(CMAKE_FIND_LIBRARY_SUFFIXES .a .so)
endif()

# find_package(ARGS...) that takes the package's shared libraries: X11's archives need libraries
# that their packages leave out.
macro(reder_find_shared_package)
  set(reder_saved_suffixes ${CMAKE_FIND_LIBRARY_SUFFIXES})
  set(CMAKE_FIND_LIBRARY_SUFFIXES .so)
  find_package(${ARGN})
  set(CMAKE_FIND_LIBRARY_SUFFIXES ${reder_saved_suffixes})
endmacro()

# pkg_check_modules(PREFIX ... IMPORTED_TARGET ...) whose target links the C library's own parts
# (-lm, -lpthread, -ldl, -lrt, which packages name among their libraries) by name: their archives
# cannot go into a program that loads the shared C library.
macro(reder_pkg_check_modules prefix)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(${prefix} ${ARGN})
  if(TARGET PkgConfig::${prefix})
    get_target_property(reder_pkg_libraries PkgConfig::${prefix} INTERFACE_LINK_LIBRARIES)
    list(TRANSFORM reder_pkg_libraries REPLACE "^.*/lib(m|pthread|dl|rt)\\.a$" "\\1")
    set_property(TARGET PkgConfig::${prefix} PROPERTY INTERFACE_LINK_LIBRARIES "${reder_pkg_libraries}")
  endif()
endmacro()
