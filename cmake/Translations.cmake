# The translations: translations/orvane_<language>.ts in the sources, compiled to .qm at build time and
# embedded at ":/i18n/orvane_<language>.qm", so the program needs no file beside it.
#   cmake --build build --target orvane_lupdate    brings every .ts up to date with the sources
find_package(Qt5LinguistTools 5.15 REQUIRED)

file(GLOB ORVANE_TRANSLATIONS CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/translations/orvane_*.ts")
# Every folder of the program; the simulator, tests and benchmarks show the user nothing.
set(ORVANE_TRANSLATED_FOLDERS app base discovery maintenance qos security toolkit tools ui)

# Without line numbers, so that an edit elsewhere in a source file leaves the .ts alone; contexts stay
# sorted and vanished texts are dropped, so the files merge well.
add_custom_target(orvane_lupdate
    COMMAND Qt5::lupdate -silent -I "${CMAKE_CURRENT_SOURCE_DIR}" -locations none -no-obsolete
            ${ORVANE_TRANSLATED_FOLDERS} -ts ${ORVANE_TRANSLATIONS}
    WORKING_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}"
    COMMENT "Updating the translations from the sources"
    VERBATIM)

set(_qm_folder "${CMAKE_CURRENT_BINARY_DIR}/i18n")
set_source_files_properties(${ORVANE_TRANSLATIONS} PROPERTIES OUTPUT_LOCATION "${_qm_folder}")
qt5_add_translation(_qm_files ${ORVANE_TRANSLATIONS})

set(_entries "")
foreach(_qm IN LISTS _qm_files)
    get_filename_component(_name "${_qm}" NAME)
    string(APPEND _entries "    <file alias=\"${_name}\">${_qm}</file>\n")
endforeach()
set(_qrc "${CMAKE_CURRENT_BINARY_DIR}/translations.qrc")
set(_cpp "${CMAKE_CURRENT_BINARY_DIR}/qrc_translations.cpp")
file(GENERATE OUTPUT "${_qrc}"
     CONTENT "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/i18n\">\n${_entries}</qresource>\n</RCC>\n")
add_custom_command(OUTPUT "${_cpp}"
    COMMAND Qt5::rcc --name translations --output "${_cpp}" "${_qrc}"
    DEPENDS "${_qrc}" ${_qm_files}
    COMMENT "Embedding the translations")
set(ORVANE_TRANSLATION_SOURCES "${_cpp}")
