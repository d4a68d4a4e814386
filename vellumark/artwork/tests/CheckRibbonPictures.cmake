# Checks the ribbon skins with outside tools: pngcheck reads every file and
# ImageMagick's identify reports the sizes of the ribbon's skin table.
# Run with -DFOLDER=<resources/DESIGN>.
file(GLOB files ${FOLDER}/USRibbon.*.png)
list(SORT files)
execute_process(COMMAND pngcheck -q ${files} RESULT_VARIABLE checked)
if(NOT checked EQUAL 0)
  message(FATAL_ERROR "pngcheck refused a ribbon picture")
endif()
execute_process(COMMAND identify -format "%f %w %h\n" ${files} OUTPUT_VARIABLE sizes RESULT_VARIABLE identified)
if(NOT identified EQUAL 0)
  message(FATAL_ERROR "identify failed")
endif()
string(REPLACE "\n" ";" sizes "${sizes}")
list(REMOVE_ITEM sizes "")
list(SORT sizes)
set(expected
  "USRibbon.Button_center_Theme0.png 49 66"
  "USRibbon.Button_center_Theme1.png 49 66"
  "USRibbon.Button_center_Theme2.png 47 66"
  "USRibbon.Button_center_over_Theme0.png 49 66"
  "USRibbon.Button_center_over_Theme1.png 49 66"
  "USRibbon.Button_center_over_Theme2.png 49 66"
  "USRibbon.Button_left_Theme0.png 3 66"
  "USRibbon.Button_left_Theme1.png 3 66"
  "USRibbon.Button_left_Theme2.png 3 66"
  "USRibbon.Button_left_over_Theme0.png 3 66"
  "USRibbon.Button_left_over_Theme1.png 3 66"
  "USRibbon.Button_left_over_Theme2.png 3 66"
  "USRibbon.Button_right_Theme0.png 3 66"
  "USRibbon.Button_right_Theme1.png 3 66"
  "USRibbon.Button_right_Theme2.png 3 66"
  "USRibbon.Button_right_over_Theme0.png 3 66"
  "USRibbon.Button_right_over_Theme1.png 3 66"
  "USRibbon.Button_right_over_Theme2.png 3 66"
  "USRibbon.Cat_Dlg_down.png 15 14"
  "USRibbon.Cat_Dlg_over.png 15 14"
  "USRibbon.Glip_off.png 5 4"
  "USRibbon.Glip_on.png 5 4"
  "USRibbon.TabButonOn.png 22 21"
  "USRibbon.TabButonOver.png 22 21"
  "USRibbon.imgThemeA0.png 7 142"
  "USRibbon.imgThemeA1.png 11 142"
  "USRibbon.imgThemeA10.png 4 85"
  "USRibbon.imgThemeA11.png 10 24"
  "USRibbon.imgThemeA12.png 18 24"
  "USRibbon.imgThemeA13.png 10 24"
  "USRibbon.imgThemeA14.png 10 24"
  "USRibbon.imgThemeA15.png 37 24"
  "USRibbon.imgThemeA16.png 10 24"
  "USRibbon.imgThemeA17.png 7 142"
  "USRibbon.imgThemeA18.png 11 142"
  "USRibbon.imgThemeA19.png 7 142"
  "USRibbon.imgThemeA2.png 7 142"
  "USRibbon.imgThemeA20.png 15 14"
  "USRibbon.imgThemeA21.png 15 14"
  "USRibbon.imgThemeA22.png 4 85"
  "USRibbon.imgThemeA23.png 1 85"
  "USRibbon.imgThemeA24.png 4 85"
  "USRibbon.imgThemeA25.png 4 85"
  "USRibbon.imgThemeA26.png 1 85"
  "USRibbon.imgThemeA27.png 4 85"
  "USRibbon.imgThemeA28.png 10 24"
  "USRibbon.imgThemeA29.png 18 24"
  "USRibbon.imgThemeA3.png 15 14"
  "USRibbon.imgThemeA30.png 10 24"
  "USRibbon.imgThemeA31.png 10 24"
  "USRibbon.imgThemeA32.png 37 24"
  "USRibbon.imgThemeA33.png 10 24"
  "USRibbon.imgThemeA34.png 7 142"
  "USRibbon.imgThemeA35.png 7 142"
  "USRibbon.imgThemeA36.png 7 142"
  "USRibbon.imgThemeA37.png 15 14"
  "USRibbon.imgThemeA38.png 15 14"
  "USRibbon.imgThemeA39.png 3 85"
  "USRibbon.imgThemeA4.png 15 14"
  "USRibbon.imgThemeA40.png 3 85"
  "USRibbon.imgThemeA41.png 4 85"
  "USRibbon.imgThemeA42.png 3 85"
  "USRibbon.imgThemeA43.png 3 85"
  "USRibbon.imgThemeA44.png 4 85"
  "USRibbon.imgThemeA45.png 5 24"
  "USRibbon.imgThemeA46.png 11 24"
  "USRibbon.imgThemeA47.png 5 24"
  "USRibbon.imgThemeA48.png 5 24"
  "USRibbon.imgThemeA49.png 11 24"
  "USRibbon.imgThemeA5.png 4 85"
  "USRibbon.imgThemeA50.png 5 24"
  "USRibbon.imgThemeA6.png 5 85"
  "USRibbon.imgThemeA7.png 4 85"
  "USRibbon.imgThemeA8.png 4 85"
  "USRibbon.imgThemeA9.png 4 85"
)
if(NOT sizes STREQUAL expected)
  message(FATAL_ERROR "sizes differ:\n${sizes}\nexpected:\n${expected}")
endif()
