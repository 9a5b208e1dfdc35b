#error "korv_core never uses Qt Widgets: move this code to a window (F-unit) in korv_gui"
