# cmake -DCLI=<daverev-cli> -DTEMPLATE=<daverev-cli.1.in> -DOUTPUT=<daverev-cli.1> -DVERSION=<v> -P DvManPage.cmake
# Writes the manual page of daverev-cli with the command list that the program itself prints, so that the
# page names every command the program has.
execute_process(COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ${CLI}
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
string(APPEND out "${err}")
if(out STREQUAL "")
  message(FATAL_ERROR "daverev-cli printed no command list (${rc})")
endif()
# the list follows the line "commands:"; without that line the whole text is taken
string(FIND "${out}" "commands:\n" at)
if(at LESS 0)
  set(at 0)
else()
  math(EXPR at "${at} + 10")
endif()
string(SUBSTRING "${out}" ${at} -1 list)
# one command a line, without the list's indent
string(REGEX REPLACE "(^|\n)[ \t]+" "\\1" list "${list}")
string(STRIP "${list}" list)
# roff: a backslash is written as \e, a line must not start with a dot or an apostrophe
string(REPLACE "\\" "\\e" list "${list}")
string(REPLACE "-" "\\-" list "${list}")
string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" list "${list}")
set(COMMANDS "${list}")
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
