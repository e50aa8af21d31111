# Embeds the eleven tools at ":/<name>", or by default the simulator once at ":/plcsim", which staging
# writes under every tool name (it acts as the tool it is started as). ORVANE_TOOL_DIR embeds the chip
# makers' programs from that folder instead.
set(ORVANE_TOOL_NAMES
    l2command.exe ampinit.exe amprate.exe amprule.exe hpavkey.exe mac2pw.exe
    modpib.exe pcapdevs.exe plcinit.exe plcrate.exe plcrule.exe)

# One file per configuration: multi-config generators build the simulator at a path per configuration.
set(_qrc "${CMAKE_CURRENT_BINARY_DIR}/tools-$<CONFIG>.qrc")
set(_cpp "${CMAKE_CURRENT_BINARY_DIR}/qrc_tools-$<CONFIG>.cpp")
set(_entries "")
set(_depends "")

if(ORVANE_TOOL_DIR)
    foreach(_name IN LISTS ORVANE_TOOL_NAMES)
        if(NOT EXISTS "${ORVANE_TOOL_DIR}/${_name}")
            message(FATAL_ERROR "ORVANE_TOOL_DIR=${ORVANE_TOOL_DIR} lacks ${_name}; "
                                "it must hold all of: ${ORVANE_TOOL_NAMES}")
        endif()
        string(APPEND _entries "    <file alias=\"${_name}\">${ORVANE_TOOL_DIR}/${_name}</file>\n")
        list(APPEND _depends "${ORVANE_TOOL_DIR}/${_name}")
    endforeach()
    message(STATUS "Embedding the tools of ${ORVANE_TOOL_DIR}")
else()
    string(APPEND _entries "    <file alias=\"plcsim\">$<TARGET_FILE:plcsim></file>\n")
    list(APPEND _depends plcsim)
endif()

file(GENERATE OUTPUT "${_qrc}"
     CONTENT "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/\">\n${_entries}</qresource>\n</RCC>\n")

# rcc is run by hand rather than by AUTORCC: the payloads are build outputs, and naming the
# simulator target here makes every build embed its latest binary.
add_custom_command(OUTPUT "${_cpp}"
    COMMAND Qt5::rcc --name tools --output "${_cpp}" "${_qrc}"
    DEPENDS "${_qrc}" ${_depends}
    COMMENT "Embedding the tool payloads")
set(ORVANE_TOOL_PAYLOAD_SOURCES "${_cpp}")
