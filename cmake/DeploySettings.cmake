# The deployment settings: read from the deployment's JSON file at configure time, checked,
# and turned into a C++ source that defines the host's typed settings. A file that lacks a
# setting or holds a bad one stops the configuration with the setting's name.
#
# Usable from a CMake project (include it, then call velmora_compile_deploy_settings) and in
# script mode for the checks' own tests:
#   cmake -DDEPLOY=<file> -DOUTPUT=<file.cpp> -P cmake/DeploySettings.cmake

# The host's settings: JSON name, C++ member, and the rule its text follows
# ("slash": ends with "/", "no-slash": does not, "text": any text, empty included).
set(VELMORA_HOST_SETTINGS
  "API_BASE_URL|api_base_url|slash"
  "WEBSITE_URL|website_url|slash"
  "ALT_WEBSITE_URL|alt_website_url|no-slash"
  "UPDATE_ENDPOINT_URL|update_endpoint_url|text"
  "UPDATER_PUBKEY|updater_pubkey|text"
  "DISCORD_CLIENT_ID|discord_client_id|text"
  "PRESENCE_LARGE_TEXT|presence_large_text|text")

# A C++ raw string literal holding `text` as it is.
function(_velmora_cpp_literal text out)
  set(delimiter "velmora_setting")
  string(FIND "${text}" ")${delimiter}\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "a deployment setting contains the text )${delimiter}\"")
  endif()
  set(${out} "R\"${delimiter}(${text})${delimiter}\"" PARENT_SCOPE)
endfunction()

# Checks `deploy_file` and writes `output` (a C++ source defining config::compiled_settings()).
function(velmora_compile_deploy_settings deploy_file output)
  if(NOT CMAKE_SCRIPT_MODE_FILE)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${deploy_file}")
  endif()
  file(READ "${deploy_file}" doc)
  string(JSON kind ERROR_VARIABLE bad TYPE "${doc}")
  if(bad OR NOT kind STREQUAL "OBJECT")
    message(FATAL_ERROR "the deployment settings are not a JSON object")
  endif()

  set(members "")
  foreach(entry IN LISTS VELMORA_HOST_SETTINGS)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 name)
    list(GET parts 1 member)
    list(GET parts 2 rule)
    string(JSON kind ERROR_VARIABLE missing TYPE "${doc}" "${name}")
    if(missing OR NOT kind STREQUAL "STRING")
      message(FATAL_ERROR "setting ${name} is missing or not a text")
    endif()
    string(JSON value GET "${doc}" "${name}")
    if(rule STREQUAL "slash" AND NOT value MATCHES "/$")
      message(FATAL_ERROR "setting ${name} must end with \"/\"")
    elseif(rule STREQUAL "no-slash" AND value MATCHES "/$")
      message(FATAL_ERROR "setting ${name} must not end with \"/\"")
    endif()
    _velmora_cpp_literal("${value}" literal)
    string(APPEND members "    .${member} = ${literal},\n")
  endforeach()

  set(insecure false)
  string(JSON kind ERROR_VARIABLE absent TYPE "${doc}" "dangerousInsecureTransportProtocol")
  if(NOT absent)
    if(NOT kind STREQUAL "BOOLEAN")
      message(FATAL_ERROR "setting dangerousInsecureTransportProtocol must be true or false")
    endif()
    string(JSON flag GET "${doc}" "dangerousInsecureTransportProtocol")
    if(flag)
      set(insecure true)
    endif()
  endif()
  string(APPEND members "    .insecure_transport_allowed = ${insecure},\n")

  file(CONFIGURE OUTPUT "${output}" CONTENT "// Generated at configure time from ${deploy_file}; do not edit.
#include \"config/settings.h\"

namespace velmora::config {

const Settings& compiled_settings() {
  static const Settings settings{
${members}  };
  return settings;
}

}  // namespace velmora::config
")
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND DEPLOY)
  velmora_compile_deploy_settings("${DEPLOY}" "${OUTPUT}")
endif()
