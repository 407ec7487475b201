# The program's sources by layer, in one place: the program itself, the fuzz targets (fuzz/) and the
# Windows-layer tests (tests/win32/) all build from these lists.
#   quorvia_sources(<out-var> <layer>...)  gives absolute paths; layers:
#   core, core_posix, core_win32, platform_linux, platform_win32, ui, main
get_filename_component(QUORVIA_SOURCE_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)

set(QUORVIA_LAYER_core
    core/app_detector.cpp core/app_detector.h
    core/app_root.cpp core/app_root.h
    core/file_claims_cache.cpp core/file_claims_cache.h
    core/config_manager.cpp core/config_manager.h
    core/environment.h
    core/file_system.h
    core/folder_events.h
    core/folder_snapshot.cpp core/folder_snapshot.h
    core/foreground_app.h
    core/foreground_platform.h
    core/modifier_keys.h
    core/modifier_watch.h
    core/delay_timer.cpp core/delay_timer.h
    core/modifier_hold.cpp core/modifier_hold.h
    core/modifier_narrowing.cpp core/modifier_narrowing.h
    core/overlay_display.cpp core/overlay_display.h
    core/overlay_handling.h
    core/foreground_platform_forwarder.h
    core/global_shortcut.h
    core/json_document.cpp core/json_document.h
    core/json_input.cpp core/json_input.h
    core/json_reader.cpp core/json_reader.h
    core/key_combination.cpp core/key_combination.h
    core/menu_accelerator.cpp core/menu_accelerator.h
    core/menu_reader.h
    core/menu_sheet.cpp core/menu_sheet.h
    core/menu_sheets.cpp core/menu_sheets.h
    core/process_platform.h
    core/session_desktop.cpp core/session_desktop.h
    core/settings.cpp core/settings.h
    core/settings_table.cpp core/settings_table.h
    core/settings_location.cpp core/settings_location.h
    core/settings_writer.cpp core/settings_writer.h
    core/sheet_builder.cpp core/sheet_builder.h
    core/sheet_limits.h
    core/shortcut_file.cpp core/shortcut_file.h
    core/shortcut_file_problem.cpp core/shortcut_file_problem.h
    core/shortcut_sheet.h
    core/shortcut_search.cpp core/shortcut_search.h
    core/shortcut_folders_watcher.cpp core/shortcut_folders_watcher.h
    core/shortcuts_loader.cpp core/shortcuts_loader.h
    core/startup_manager.cpp core/startup_manager.h
    core/startup_registry.h
    core/standard_error.cpp core/standard_error.h
    core/status.h
    core/text.cpp core/text.h
    core/utf8_append.h
    core/theme.cpp core/theme.h
    core/thread_answers.h
    core/window_position.cpp core/window_position.h)
# The few file-system calls that differ between systems.
set(QUORVIA_LAYER_core_posix
    core/posix/environment_posix.cpp core/posix/file_system_posix.cpp core/posix/folder_events_inotify.cpp)
set(QUORVIA_LAYER_core_win32
    core/win32/environment_win32.cpp core/win32/file_system_win32.cpp core/win32/folder_events_win32.cpp)

set(QUORVIA_LAYER_platform_linux
    platform/backend_choice.cpp platform/backend_choice.h
    platform/executable_path.h
    platform/instance_channel.h
    platform/termination_requests.h
    platform/startup_label.h
    platform/null_foreground_platform.h
    platform/null_modifier_watch.h
    platform/null_global_shortcut.h
    platform/platform_factory.h
    platform/session_setup.h
    platform/linux/executable_path_linux.cpp
    platform/linux/startup_label_linux.cpp
    platform/linux/platform_factory_linux.cpp
    platform/kde/kde_global_shortcut.cpp platform/kde/kde_global_shortcut.h
    platform/kde/kde_key_code.cpp platform/kde/kde_key_code.h
    platform/kde/kde_session.cpp platform/kde/kde_session.h
    platform/own_window_keyboard.h
    platform/linux/own_window_keyboard_linux.cpp
    platform/linux/session_setup_linux.cpp
    platform/x11/x11_foreground_platform.cpp platform/x11/x11_foreground_platform.h
    platform/x11/x11_global_shortcut.cpp platform/x11/x11_global_shortcut.h
    platform/x11/x11_modifier_watch.cpp platform/x11/x11_modifier_watch.h
    platform/x11/x11_window_reader.cpp platform/x11/x11_window_reader.h
    platform/x11/xcb_property_reply.cpp platform/x11/xcb_property_reply.h
    platform/xdg/app_id_names.cpp platform/xdg/app_id_names.h
    platform/xdg/desktop_entry.cpp platform/xdg/desktop_entry.h
    platform/xdg/xdg_startup_registry.cpp platform/xdg/xdg_startup_registry.h
    platform/wayland/session_bus_question.cpp platform/wayland/session_bus_question.h
    platform/wayland/session_foreground.cpp platform/wayland/session_foreground.h
    platform/wayland/session_foreground_platform.cpp platform/wayland/session_foreground_platform.h
    platform/wayland/session_modifier_choice.cpp platform/wayland/session_modifier_choice.h
    platform/wayland/session_modifier_watch.cpp platform/wayland/session_modifier_watch.h
    platform/wayland/session_offer.cpp platform/wayland/session_offer.h
    platform/wayland/overlay_handling_choice.cpp platform/wayland/overlay_handling_choice.h
    platform/linux/proc_process_platform.cpp platform/linux/proc_process_platform.h
    platform/linux/atspi/atspi_bus.cpp platform/linux/atspi/atspi_bus.h
    platform/linux/atspi/atspi_menu_reader.cpp platform/linux/atspi/atspi_menu_reader.h
    platform/linux/atspi/atspi_menu_walk.cpp platform/linux/atspi/atspi_menu_walk.h
    platform/linux/local_stream.cpp platform/linux/local_stream.h
    platform/linux/instance_folder.cpp platform/linux/instance_folder.h
    platform/linux/lock_file.cpp platform/linux/lock_file.h
    platform/linux/request_server.cpp platform/linux/request_server.h
    platform/linux/unix_instance_channel.cpp platform/linux/unix_instance_channel.h
    platform/linux/termination_requests_linux.cpp
    platform/wayland/common/bus_call.cpp platform/wayland/common/bus_call.h
    platform/wayland/common/modifier_changes.h
    platform/wayland/common/fresh_answer.cpp platform/wayland/common/fresh_answer.h
    platform/wayland/common/reconnect_schedule.cpp platform/wayland/common/reconnect_schedule.h
    platform/wayland/common/reported_focus.cpp platform/wayland/common/reported_focus.h
    platform/wayland/common/reported_focus_platform.cpp platform/wayland/common/reported_focus_platform.h
    platform/wayland/common/reported_window.h
    platform/wayland/common/bus_signal_listener.h
    platform/wayland/gnome_shell/gnome_modifier_watch.cpp platform/wayland/gnome_shell/gnome_modifier_watch.h
    platform/wayland/gnome_shell/gnome_shell_foreground_platform.cpp
    platform/wayland/gnome_shell/gnome_shell_foreground_platform.h
    platform/wayland/hyprland_ipc/hyprland_foreground_platform.cpp
    platform/wayland/hyprland_ipc/hyprland_foreground_platform.h
    platform/wayland/kwin/kwin_foreground_platform.cpp platform/wayland/kwin/kwin_foreground_platform.h
    platform/wayland/kwin/kwin_report_receiver.cpp platform/wayland/kwin/kwin_report_receiver.h
    platform/wayland/kwin/kwin_script.cpp platform/wayland/kwin/kwin_script.h
    platform/wayland/sway_ipc/i3_ipc_socket.cpp platform/wayland/sway_ipc/i3_ipc_socket.h
    platform/wayland/sway_ipc/sway_foreground_platform.cpp platform/wayland/sway_ipc/sway_foreground_platform.h
    platform/wayland/sway_ipc/sway_modifier_bars.cpp platform/wayland/sway_ipc/sway_modifier_bars.h
    platform/wayland/sway_ipc/sway_modifier_watch.cpp platform/wayland/sway_ipc/sway_modifier_watch.h)
# Win32 API and the standard library only: the Windows-layer tests build these without Qt.
set(QUORVIA_LAYER_platform_win32_api
    platform/executable_path.h
    platform/win32/executable_path_win32.cpp
    platform/win32/win32_api.h
    platform/win32/win32_foreground.cpp platform/win32/win32_foreground.h
    platform/win32/win32_foreground_hook.cpp platform/win32/win32_foreground_hook.h
    platform/win32/win32_foreground_platform.cpp platform/win32/win32_foreground_platform.h
    platform/win32/win32_held_keys.cpp platform/win32/win32_held_keys.h
    platform/win32/win32_hot_key.cpp platform/win32/win32_hot_key.h
    platform/win32/win32_instance_channel.cpp platform/win32/win32_instance_channel.h
    platform/win32/win32_key_names.cpp platform/win32/win32_key_names.h
    platform/win32/win32_keyboard_hook.cpp platform/win32/win32_keyboard_hook.h
    platform/win32/win32_keyboard_owner.cpp platform/win32/win32_keyboard_owner.h
    platform/win32/win32_lock_file.cpp platform/win32/win32_lock_file.h
    platform/win32/win32_menus.cpp platform/win32/win32_menus.h
    platform/win32/win32_message_window.cpp platform/win32/win32_message_window.h
    platform/win32/win32_modifier_watch.cpp platform/win32/win32_modifier_watch.h
    platform/win32/win32_pipe_server.cpp platform/win32/win32_pipe_server.h
    platform/win32/win32_process.cpp platform/win32/win32_process.h
    platform/win32/win32_process_platform.cpp platform/win32/win32_process_platform.h
    platform/win32/win32_registry.cpp platform/win32/win32_registry.h
    platform/win32/win32_startup_registry.cpp platform/win32/win32_startup_registry.h
    platform/win32/win32_text.cpp platform/win32/win32_text.h
    platform/win32/win32_uia_client.cpp platform/win32/win32_uia_client.h
    platform/win32/win32_uia_menus.cpp platform/win32/win32_uia_menus.h
    platform/win32/win32_user_security.cpp platform/win32/win32_user_security.h)
set(QUORVIA_LAYER_platform_win32
    ${QUORVIA_LAYER_platform_win32_api}
    platform/backend_choice.cpp platform/backend_choice.h
    platform/instance_channel.h
    platform/win32/instance_channel_win32.cpp
    platform/null_foreground_platform.h
    platform/null_modifier_watch.h
    platform/null_global_shortcut.h
    platform/startup_label.h
    platform/platform_factory.h
    platform/session_setup.h
    platform/termination_requests.h
    platform/win32/termination_requests_win32.cpp
    platform/win32/startup_label_win32.cpp
    platform/own_window_keyboard.h
    platform/win32/own_window_keyboard_win32.cpp
    platform/win32/platform_factory_win32.cpp
    platform/win32/win32_menu_reader.cpp platform/win32/win32_menu_reader.h
    platform/win32/session_setup_win32.cpp)

set(QUORVIA_LAYER_ui
    ui/app_icon.cpp ui/app_icon.h
    ui/overlay_window.cpp ui/overlay_window.h
    ui/scroll_area_accessibility.cpp ui/scroll_area_accessibility.h
    ui/search_field.cpp ui/search_field.h
    ui/key_sequence_text.cpp ui/key_sequence_text.h
    ui/shortcut_key_field.cpp ui/shortcut_key_field.h
    ui/settings_window.cpp ui/settings_window.h
    ui/shortcut_list.cpp ui/shortcut_list.h
    ui/shortcut_row.cpp ui/shortcut_row.h
    ui/text_measure.cpp ui/text_measure.h
    ui/title_label.cpp ui/title_label.h
    ui/tray_icon.cpp ui/tray_icon.h
    ui/theme_icon_probe.cpp ui/theme_icon_probe.h)

set(QUORVIA_LAYER_main
    main/shell_controller.cpp main/shell_controller.h
    main/single_instance.cpp main/single_instance.h
    main/first_picture.cpp main/first_picture.h
    main/theme_loader.cpp main/theme_loader.h)

function(quorvia_sources out)
    set(files)
    foreach(layer ${ARGN})
        if(NOT DEFINED QUORVIA_LAYER_${layer})
            message(FATAL_ERROR "quorvia_sources: no layer '${layer}'")
        endif()
        foreach(file ${QUORVIA_LAYER_${layer}})
            list(APPEND files ${QUORVIA_SOURCE_ROOT}/${file})
        endforeach()
    endforeach()
    set(${out} ${files} PARENT_SCOPE)
endfunction()
