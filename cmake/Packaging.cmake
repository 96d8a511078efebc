# The manual pages, installed compressed, and a Debian package of both
# programs made by CPack (scripts/package-deb.sh): `cpack -G DEB` in a
# Release build.

find_program(TM2_GZIP gzip REQUIRED)
set(man_pages tumblemix2.1 winplay3.1)
set(compressed_pages "")
foreach(page IN LISTS man_pages)
    set(copy "${CMAKE_CURRENT_BINARY_DIR}/man/${page}")
    # -n leaves the name and time out of the header, so a rebuild gives the
    # same bytes.
    add_custom_command(
        OUTPUT "${copy}.gz"
        COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_CURRENT_SOURCE_DIR}/data/man/${page}" "${copy}"
        COMMAND ${TM2_GZIP} -9 -n -f "${copy}"
        DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/data/man/${page}"
        VERBATIM)
    list(APPEND compressed_pages "${copy}.gz")
endforeach()
set(changelog "${CMAKE_CURRENT_BINARY_DIR}/doc/changelog")
add_custom_command(
    OUTPUT "${changelog}.gz"
    COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_CURRENT_SOURCE_DIR}/data/debian/changelog"
            "${changelog}"
    COMMAND ${TM2_GZIP} -9 -n -f "${changelog}"
    DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/data/debian/changelog"
    VERBATIM)
add_custom_target(compressed_docs ALL DEPENDS ${compressed_pages} "${changelog}.gz")

install(FILES ${compressed_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES data/debian/copyright "${changelog}.gz"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tumblemix2)

# The package's description is the software-centre description's: its
# summary, and its paragraphs with their lines as written there.
file(READ data/io.github.tumblemix2.tumblemix2.metainfo.xml metainfo)
string(REGEX MATCH "<summary>([^<]*)</summary>" _ "${metainfo}")
set(summary "${CMAKE_MATCH_1}")
string(REGEX MATCHALL "<p>[^<]*</p>" paragraphs "${metainfo}")
set(description "")
foreach(paragraph IN LISTS paragraphs)
    string(REGEX REPLACE "</?p>" "" paragraph "${paragraph}")
    string(REGEX REPLACE "\n[ ]+" "\n" paragraph "${paragraph}")
    string(STRIP "${paragraph}" paragraph)
    if(description)
        string(APPEND description "\n\n")
    endif()
    string(APPEND description "${paragraph}")
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tumblemix2)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "The Tumblemix 2 developers")
set(CPACK_PACKAGE_CONTACT "The Tumblemix 2 developers <developers@tumblemix2.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${summary}")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${description}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://tumblemix2.example.org")
# Libraries from dpkg-shlibdeps; the player's sound output modules
# (PulseAudio, ALSA) come with the mpg123 package, which it loads at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "mpg123")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
