# The caption of the launcher's error dialogs: "Error" unless a packager gives the product's.
set(LAUNCHER_DIALOG_TITLE "Error" CACHE STRING "Caption of the launcher's error dialogs")
# The caption goes into a C string literal.
if(LAUNCHER_DIALOG_TITLE STREQUAL "" OR LAUNCHER_DIALOG_TITLE MATCHES "[\"\\\\\t\r\n]")
    message(FATAL_ERROR "LAUNCHER_DIALOG_TITLE \"${LAUNCHER_DIALOG_TITLE}\" is not a usable "
        "caption: give some text without \\, \", tab or line break.")
endif()
target_compile_definitions(launcher_support_gui PRIVATE
    "LAUNCHER_DIALOG_TITLE=\"${LAUNCHER_DIALOG_TITLE}\"")
