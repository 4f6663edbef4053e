# Installation step of the velm:// link handler on Linux (what the Windows installer does
# with its registry entries): a desktop entry that opens links with the installed program,
# made the default handler of the scheme for the installing user.
#
# Run by `cmake --install`; reads PROGRAM (the installed executable) and DATA_DIR.
set(identifier "net.velmora.papp")
set(scheme "velm")
set(entry "${identifier}-${scheme}.desktop")

# Exec="<program>" %u, quoted by the desktop-entry rules (see platform::exec_line).
string(REPLACE "\\" "\\\\\\\\" quoted "${PROGRAM}")
foreach(special "\"" "`" "$")
  string(REPLACE "${special}" "\\\\${special}" quoted "${quoted}")
endforeach()
string(REPLACE "%" "%%" quoted "${quoted}")

file(WRITE "${DATA_DIR}/applications/${entry}"
"[Desktop Entry]
Type=Application
Name=velmora
Comment=URL:${identifier} protocol
Exec=\"${quoted}\" %u
Terminal=false
NoDisplay=true
MimeType=x-scheme-handler/${scheme};
")
message(STATUS "Installing: ${DATA_DIR}/applications/${entry}")

find_program(XDG_MIME xdg-mime)
if(XDG_MIME)
  execute_process(COMMAND "${XDG_MIME}" default "${entry}" "x-scheme-handler/${scheme}" RESULT_VARIABLE failed)
  if(failed)
    message(WARNING "xdg-mime could not make ${entry} the default handler of ${scheme}:// links")
  endif()
endif()
find_program(UPDATE_DESKTOP_DATABASE update-desktop-database)
if(UPDATE_DESKTOP_DATABASE)
  execute_process(COMMAND "${UPDATE_DESKTOP_DATABASE}" "${DATA_DIR}/applications" OUTPUT_QUIET ERROR_QUIET)
endif()
