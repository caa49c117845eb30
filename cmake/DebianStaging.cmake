# Run by CPack on the staged files, after they are installed and stripped and
# before they are packed: what dh_strip and dh_lintian would do for a package
# built the Debian way.
set(staged "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")

# The compilers' version strings are of no use at run time.
file(GLOB programs "${staged}/bin/*")
foreach(program IN LISTS programs)
    execute_process(COMMAND "${CPACK_PICTOLOOM_OBJCOPY}" --remove-section=.comment "${program}"
        COMMAND_ERROR_IS_FATAL ANY)
endforeach()

# Copied rather than installed: file(INSTALL) would put it under DESTDIR.
file(MAKE_DIRECTORY "${staged}/share/lintian/overrides")
file(COPY_FILE "${CPACK_PICTOLOOM_LINTIAN_OVERRIDES}" "${staged}/share/lintian/overrides/pictoloom")
