# Run by CPack before it makes the package. The package's library dependencies are read off
# its binaries by dpkg-shlibdeps; without it CPack would make the package anyway, depending
# only on the packages named by hand, which installs elsewhere without its libraries.
find_program(shlibdeps dpkg-shlibdeps)
if(NOT shlibdeps)
  message(FATAL_ERROR "dpkg-shlibdeps (package dpkg-dev) is needed to find the libraries the "
                      "package depends on")
endif()
