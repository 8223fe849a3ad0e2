# What the long test programs take, in seconds, on a calm machine: `./test.sh`'s own build (the
# sanitizers) under `ctest -j 8` on 8 cores with nothing else running. CTest starts the longest
# first, so that a run on few cores ends with short tests side by side, not with one long test
# alone. Each one's bound is eight times its seconds, never under 600 s (the bound the others keep):
# a bound is only the bound of a program that never answers, and a busy shared machine takes
# several times as long as a calm one (beside 8 busy processes and a build, four to five times).
# A test added or grown long belongs here, with the seconds it now takes.
# (Read by CTest when it runs, after every folder's tests are known; a name not found is passed over.)
set(qlm_calm_seconds
  hostile_fields 249
  random_user 188
  sample_night 157
  random_user_without_manager 147
  real_ecg 136
  histories 135
  screen_fit 127
  desktop_windows 122
  screen_fit_desktop_fonts 110
  video_player 92
  stored_limits 76
  sample_night_beat_table 75
  app_shell_windows_of_their_own 74
  app_shell_unsaved_state 74
  range_times 70
  manual_scoring 67
  typed_texts 64
  open_save 60
  screening 59
  settings 56
  reopened_results 56
  menu_sweep 52
  limits_table 51
  multiscreening 46
  avi_film 46
  app_shell 42
  logic_dialog 75
  navigation 35
  hostile_paths 35
  desktop_windows_without_manager 32
  desktop_windows_desktop_fonts 26
  release_libraries 24
  open_recording 23
  floors_include_forms 21
  workspace_spectra 21
)
list(LENGTH qlm_calm_seconds qlm_count)
math(EXPR qlm_last "${qlm_count} - 1")
foreach(qlm_at RANGE 0 ${qlm_last} 2)
  math(EXPR qlm_next "${qlm_at} + 1")
  list(GET qlm_calm_seconds ${qlm_at} qlm_test)
  list(GET qlm_calm_seconds ${qlm_next} qlm_seconds)
  math(EXPR qlm_bound "8 * ${qlm_seconds}")
  if(qlm_bound LESS 600)
    set(qlm_bound 600)
  endif()
  set_tests_properties(${qlm_test} PROPERTIES COST ${qlm_seconds} TIMEOUT ${qlm_bound})
endforeach()
