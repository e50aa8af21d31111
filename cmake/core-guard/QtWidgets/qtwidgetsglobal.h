// Found before Qt's own header only while the core library compiles: every Qt Widgets header includes
// this one first, so a core file that includes any of them stops the build here.
#error "The core library (everything outside ui/ and app/) must not use Qt Widgets."
