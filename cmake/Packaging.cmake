# The Debian package: `cpack -G DEB` in the build folder makes tevrandi_<version>_<arch>.deb of what the install
# rules put below the prefix.
set(CPACK_PACKAGE_NAME tevrandi)
set(CPACK_PACKAGE_VENDOR "Tevrandi")
set(CPACK_PACKAGE_CONTACT "Tevrandi developers <tevrandi@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Database development environment: connections, object tree, SQL editor, results")
set(CPACK_PACKAGE_DESCRIPTION
    "Keeps named database connections, browses each database's objects in a tree, writes and runs SQL scripts in
tabbed editors, shows results in grids, charts and reports, generates DDL and moves data in and out in several
file formats. Reaches databases through ODBC.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY tevrandi)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION database)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The linked libraries are found by dpkg-shlibdeps; the plug-ins Qt loads at run time are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6, unixodbc")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libsqliteodbc, odbc-postgresql, odbc-mariadb")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "subversion, mercurial")
include(CPack)
