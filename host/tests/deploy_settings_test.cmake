# Checks of the deployment settings at configure time: a good document becomes the typed
# settings, and each fault stops the configuration with a text naming the setting.
#   cmake -DSOURCE_DIR=<repository> -DWORK=<scratch folder> -P deploy_settings_test.cmake
cmake_policy(VERSION 3.25)
set(good [=[{"API_BASE_URL":"https://api.example/","WEBSITE_URL":"https://site.example/",
  "ALT_WEBSITE_URL":"https://alt.example","UPDATE_ENDPOINT_URL":"https://u/{{target}}/{{arch}}/manifest.json",
  "UPDATER_PUBKEY":"", "DISCORD_CLIENT_ID":"1","PRESENCE_LARGE_TEXT":"Velmora ▶ \"quoted\" \\ back"}]=])
set(failures 0)
file(MAKE_DIRECTORY "${WORK}")

# Runs the settings step on `doc`; sets `rc`, `err` and `out_cpp` in the caller.
function(compile_settings doc)
  file(WRITE "${WORK}/deploy.json" "${doc}")
  file(REMOVE "${WORK}/settings.cpp")
  execute_process(
    COMMAND "${CMAKE_COMMAND}" "-DDEPLOY=${WORK}/deploy.json" "-DOUTPUT=${WORK}/settings.cpp"
            -P "${SOURCE_DIR}/cmake/DeploySettings.cmake"
    RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
  set(rc "${rc}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
  set(out_cpp "" PARENT_SCOPE)
  if(EXISTS "${WORK}/settings.cpp")
    file(READ "${WORK}/settings.cpp" text)
    set(out_cpp "${text}" PARENT_SCOPE)
  endif()
endfunction()

function(expect condition what)
  if(NOT ${condition})
    message(SEND_ERROR "FAILED: ${what}")
    math(EXPR n "${failures} + 1")
    set(failures ${n} PARENT_SCOPE)
  endif()
endfunction()

compile_settings("${good}")
string(FIND "${out_cpp}" [=[.alt_website_url = R"velmora_setting(https://alt.example)velmora_setting"]=] alt)
string(FIND "${out_cpp}" [=[.presence_large_text = R"velmora_setting(Velmora ▶ "quoted" \ back)velmora_setting"]=] caption)
string(FIND "${out_cpp}" ".insecure_transport_allowed = false" insecure)
set(accepted FALSE)
if(rc EQUAL 0 AND alt GREATER -1 AND caption GREATER -1 AND insecure GREATER -1)
  set(accepted TRUE)
endif()
expect(accepted "a good document is compiled as it stands (${err})")

# A document with `from` replaced by `to` is refused with `refusal`.
function(expect_refusal from to refusal)
  string(REPLACE "${from}" "${to}" doc "${good}")
  compile_settings("${doc}")
  string(REGEX REPLACE "[ \n]+" " " flat_err "${err}")
  string(FIND "${flat_err}" "${refusal}" found)
  set(refused FALSE)
  if(NOT rc EQUAL 0 AND found GREATER -1 AND out_cpp STREQUAL "")
    set(refused TRUE)
  endif()
  expect(refused "refused with '${refusal}', got: ${err}")
  set(failures ${failures} PARENT_SCOPE)
endfunction()

expect_refusal([=[https://api.example/]=] [=[https://api.example]=] [=[setting API_BASE_URL must end with "/"]=])
expect_refusal([=[https://alt.example"]=] [=[https://alt.example/"]=] [=[setting ALT_WEBSITE_URL must not end with "/"]=])
expect_refusal([=["DISCORD_CLIENT_ID":"1"]=] [=["DISCORD_CLIENT_ID":1]=]
               [=[setting DISCORD_CLIENT_ID is missing or not a text]=])
expect_refusal([=["UPDATER_PUBKEY":"",]=] "" [=[setting UPDATER_PUBKEY is missing or not a text]=])
expect_refusal([=[{"API_BASE_URL"]=] [=[["API_BASE_URL"]=] [=[the deployment settings are not a JSON object]=])
expect_refusal([=["PRESENCE_LARGE_TEXT"]=] [=["dangerousInsecureTransportProtocol":"yes","PRESENCE_LARGE_TEXT"]=]
               [=[setting dangerousInsecureTransportProtocol must be true or false]=])

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} deployment settings check(s) failed")
endif()
message(STATUS "deployment settings checks passed")
