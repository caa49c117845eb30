# Man pages and the package changelog are installed compressed, as man-db and
# Debian's policy expect. gzip -9n leaves out the name and time stamp, so the
# same text always gives the same bytes.
include(GNUInstallDirs)
function(pictoloom_install_gzipped source destination)
    get_filename_component(source ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    get_filename_component(name ${source} NAME)
    set(packed ${CMAKE_CURRENT_BINARY_DIR}/${name}.gz)
    add_custom_command(OUTPUT ${packed}
        COMMAND gzip -9n -c ${source} > ${packed}
        DEPENDS ${source}
        VERBATIM)
    add_custom_target(gzip_${name} ALL DEPENDS ${packed})
    install(FILES ${packed} DESTINATION ${destination})
endfunction()
