# The man pages nxprog(1), nxcli(1) and nxsim(1), made from each program's own --help, so
# that the page and the help never tell two stories. help2man runs each program by its bare
# name (from its build folder), so the usage lines name it as a user types it.
find_program(NX_HELP2MAN help2man)
set(nx_man_pages)
set(nx_man_files)
# Not in the sanitizers' builds: nothing is installed from them.
if(NX_HELP2MAN AND NOT NX_SANITIZE AND NOT NX_FUZZ)
  set(nx_man_nxprog_name "the window of the VarnixNX-Plus serial-memory programmer")
  set(nx_man_nxcli_name "the VarnixNX-Plus serial-memory programmer for scripts and test stations")
  set(nx_man_nxsim_name "VarnixNX-Plus programmer units in software, on pseudo-terminals")
  foreach(program nxprog nxcli nxsim)
    if(TARGET ${program})
      set(page ${CMAKE_CURRENT_BINARY_DIR}/${program}.1)
      # Debian keeps man pages compressed, without a time stamp in the file.
      add_custom_command(OUTPUT ${page} ${page}.gz
        COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
                "PATH=$<TARGET_FILE_DIR:${program}>:/usr/bin:/bin"
                ${NX_HELP2MAN} --no-info --version-string=${PROJECT_VERSION}
                "--name=${nx_man_${program}_name}" --output=${page} ${program}
        COMMAND gzip -n -9 -f -k ${page}
        DEPENDS ${program}
        COMMENT "Man page ${program}(1)"
        VERBATIM)
      list(APPEND nx_man_pages ${page})
      list(APPEND nx_man_files ${page}.gz)
    endif()
  endforeach()
  add_custom_target(man ALL DEPENDS ${nx_man_pages})
  install(FILES ${nx_man_files} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
