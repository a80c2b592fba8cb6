# The Debian package and the .tar.gz of the installed tree:
#   cmake --build build --target package    (or: cd build && cpack -G DEB)
set(CPACK_PACKAGE_NAME tallyquill)
set(CPACK_PACKAGE_VENDOR Brackenridge)
set(TQ_PACKAGE_CONTACT "Brackenridge <tallyquill@brackenridge.com>" CACHE STRING
    "The package's maintainer, name and mail address")
set(CPACK_PACKAGE_CONTACT "${TQ_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "teacher's gradebook: editor, report designer and command line")
set(CPACK_PACKAGE_DESCRIPTION
    "Tallyquill keeps one gradebook file per class: students, grades and what the teacher\n"
    "typed for each. It computes weighted averages and letters with categories, dropped\n"
    "grades, curves and extra credit, checks a book for mistakes, charts the class and\n"
    "prints report cards and progress reports from templates.\n"
    "This package holds the editor Gradebook, the report designer Formwright and the\n"
    "command line tallyquill.")
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-${CMAKE_SYSTEM_PROCESSOR})

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
# Library dependencies come from the programs' shared libraries; what they load at run time is
# named here: the platform plugins of the desktop programs (also offscreen for the command
# line), and fonts metric-compatible with the ones the reports name, so a report lays out alike
# on every machine.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "cups-client, shared-mime-info, desktop-file-utils")

include(CPack)
