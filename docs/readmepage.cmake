# Makes the readme page from the readme: cmake -DRTF=... -DPAGE=... -P readmepage.cmake
# unrtf writes the text and its emphasis; a short style sheet makes it read
# like a page rather than a printout.
execute_process(COMMAND unrtf --html "${RTF}" OUTPUT_VARIABLE page RESULT_VARIABLE status ERROR_QUIET)
if(NOT status EQUAL 0 OR page STREQUAL "")
    message(FATAL_ERROR "unrtf could not convert ${RTF}")
endif()
string(REPLACE "</head>"
    "<meta name=\"viewport\" content=\"width=device-width\">\n<style>body { max-width: 46em; margin: 2em auto; padding: 0 1em; font-family: sans-serif; line-height: 1.45; }</style>\n</head>"
    page "${page}")
file(WRITE "${PAGE}" "${page}")
