# The Debian package built by `make package` (cpack -G DEB): what `make install`
# installs, below /usr, stripped. The libraries it links come from
# dpkg-shlibdeps, not from a list kept here.
# CPack installs the one component (all that is installed) by name, so its
# install writes install_manifest_Unspecified.txt and leaves the
# install_manifest.txt of a real `make install`, which `make uninstall` reads.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL Unspecified)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pendix)
set(CPACK_PACKAGE_VENDOR "The Pendix team")
# The maintainer field is required; the project has no mail address or web
# site, so the package names none (and has no Homepage field).
set(CPACK_PACKAGE_CONTACT "The Pendix team")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "interactive 3D swinging-ball cradle toy")
set(CPACK_PACKAGE_DESCRIPTION
    "Five steel balls hang on ropes from a frame. Grab one with the mouse, pull it
along the row and let go, and the impulse runs through the row as in a real
desk toy, with the click of the balls to go with it. Drawn in real time with
OpenGL: a sky, a mirroring water floor, stencil shadows and reflecting balls.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the program opens at run time, which dpkg-shlibdeps cannot see: SDL
# loads libGL.so.1 (libgl1) when it makes the GL context, and without a GL
# driver there is no context at all. Mesa's (with its software rasteriser)
# is a dependency, not a recommendation, because an install without
# recommends must still draw. CPack adds the libraries found to this line.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, libgl1-mesa-dri")
# The settings dialog draws with DejaVu Sans when it is there and falls back
# to a built-in font otherwise: wanted, not needed.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core, fonts-dejavu-extra")
include(CPack)
