# The private sound server that media and end-to-end tests play to, what they measure, and the
# server stopped dead as a hung one is.
add_library(test_pulse STATIC
  support/pulse_daemon.cpp support/pulse_daemon.h
  support/pulse_inspector.cpp support/pulse_inspector.h
  support/recording.cpp support/recording.h
  support/stopped_server.cpp support/stopped_server.h
)
target_include_directories(test_pulse PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(test_pulse PUBLIC test_programs PkgConfig::PULSE Qt6::Core)
