add_library(tq_platform_gui STATIC
  draw_grid.cpp
  prompter.cpp
  file_dialogs.cpp
  help.cpp
  action_bars.cpp
  customize_dialog.cpp
  password_dialog.cpp
)
target_include_directories(tq_platform_gui PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(tq_platform_gui PUBLIC tq_platform_core Qt6::Widgets Qt6::Gui)
