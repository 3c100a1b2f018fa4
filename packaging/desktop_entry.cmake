# Run by the install, once the prefix is known: installs the desktop entry, which starts the
# installed binary by its full path, quoted and escaped as desktop entries want it. Each prefix
# has its entry written apart (under RVH_ENTRY_DIR), so that two installs at once never share one.
set(exec "${CMAKE_INSTALL_PREFIX}/bin/rvhustle")
# A backslash is escaped once as a string and once inside the quotes.
string(REPLACE "\\" "\\\\\\\\" exec "${exec}")
foreach(reserved "\"" "`" "$")
  string(REPLACE "${reserved}" "\\\\${reserved}" exec "${exec}")
endforeach()
string(REPLACE "%" "%%" exec "${exec}")
set(RVH_EXEC "\"${exec}\"")
string(SHA1 install "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(entry ${RVH_ENTRY_DIR}/${install}/rvhustle.desktop)
configure_file(${CMAKE_CURRENT_LIST_DIR}/rvhustle.desktop.in ${entry} @ONLY)
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/share/applications" TYPE FILE FILES ${entry})
