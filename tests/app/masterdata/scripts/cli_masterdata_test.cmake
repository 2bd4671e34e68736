# daverev-cli: the master-data buttons of the maintenance dialog through the real program. Each case runs
# one command and wants its exit code and the window's message; refused imports leave their tables byte
# for byte.
file(REMOVE_RECURSE ${WORK})
set(ENV{XDG_CONFIG_HOME} ${WORK}/config)
set(ENV{XDG_DATA_HOME} ${WORK}/data)
set(INST ${WORK}/inst)
execute_process(COMMAND ${CLI} init ${INST} RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "init failed")
endif()
set(P --program-folder ${INST})

# The table file of FOLDER named NAME in any case.
function(table_file var folder name)
  file(GLOB files ${folder}/*)
  string(TOLOWER "${name}" want)
  foreach(f IN LISTS files)
    get_filename_component(n ${f} NAME)
    string(TOLOWER "${n}" n)
    if(n STREQUAL want)
      set(${var} ${f} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${var} ${folder}/${name} PARENT_SCOPE)
endfunction()

# A table file made by the sqlite3 shell in place of FILE.
function(make_table file sql)
  file(REMOVE ${file})
  execute_process(COMMAND sqlite3 ${file} "${sql}" RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "sqlite3 ${file}: ${err}")
  endif()
endfunction()

function(sql_value var file query)
  execute_process(COMMAND sqlite3 ${file} "SELECT name FROM sqlite_master WHERE type='table' LIMIT 1"
                  OUTPUT_VARIABLE table OUTPUT_STRIP_TRAILING_WHITESPACE)
  string(REPLACE "@" "\"${table}\"" query "${query}")
  execute_process(COMMAND sqlite3 ${file} "${query}" OUTPUT_VARIABLE out OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(${var} "${out}" PARENT_SCOPE)
endfunction()

# One case: NAME, the exit code wanted, a pattern the output must match, then the command and its arguments.
function(cli_case name want pattern)
  execute_process(COMMAND ${CLI} ${P} ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL want OR NOT "${out}${err}" MATCHES "${pattern}")
    message(SEND_ERROR "${name}: exit ${rc} (want ${want}), output:\n${out}${err}")
  endif()
endfunction()

set(D ${INST}/adatok)
table_file(tipus ${D} tipus.DB)
table_file(garnitura ${D} garnitura.DB)
table_file(modul ${D} modul.DB)
table_file(tipus1 ${D} tipus1.DB)
table_file(garnitur1 ${D} garnitur1.DB)
table_file(modul1 ${D} modul1.DB)
table_file(modulnev1 ${D} modulnev1.DB)
table_file(arlista ${D} arlista.db)
foreach(t tipus garnitura modul)
  file(SHA256 ${${t}} before_${t})
endforeach()

# sources that lack fields or columns of their targets
make_table(${tipus1} "CREATE TABLE tipus1 (Sorsz INTEGER, Tipuskod INTEGER, Megnevezes TEXT, Szmin INTEGER, Szmax INTEGER);
  INSERT INTO tipus1 VALUES (1, 1, 'Öt mező', 100, 200);")
make_table(${garnitur1} "CREATE TABLE garnitur1 (Garkod INTEGER, Modulkod TEXT, Meretkod INTEGER, Darab INTEGER);
  INSERT INTO garnitur1 VALUES (101, '2100001', 0, 1);")
make_table(${modul1} "CREATE TABLE modul1 (Modulkod TEXT, BSNR TEXT, Min INTEGER, Max INTEGER, Szinkod INTEGER, Nyitaskod INTEGER, Mennyiseg INTEGER);
  INSERT INTO modul1 VALUES ('2100001', '1801000', 0, 9999, 0, 0, 1);")
make_table(${modulnev1} "CREATE TABLE modulnev1 (Modulkod TEXT, Modulnev TEXT, ModulnevD TEXT);
  INSERT INTO modulnev1 VALUES ('ZZ99999', 'Teszt modul', 'Testmodul');")

cli_case(types-five-fields 1 "Hiba az importálásban!" import-master types)
cli_case(sets-without-Getriebe 1 "Hiba az importálásban!" import-master sets)
cli_case(modules-without-TSBSNR 1 "Hiba az importálásban!" import-master modules)
cli_case(module-names 0 "Az importálás sikeresen befejeződött!" import-master module-names)
cli_case(import-master-unknown 2 "usage: daverev-cli import-master" import-master tables)
foreach(t tipus garnitura modul)
  file(SHA256 ${${t}} after)
  if(NOT after STREQUAL before_${t})
    message(SEND_ERROR "a refused import changed ${t}")
  endif()
endforeach()
execute_process(COMMAND ${CLI} ${P} dump modulnev OUTPUT_VARIABLE out)
if(NOT out MATCHES "ZZ99999;Teszt modul;Testmodul")
  message(SEND_ERROR "module-names merges the new code: ${out}")
endif()

# price and weight updates from the maker's workbooks: a blank price leaves the part's price
sql_value(price_before ${arlista} "SELECT PREIS FROM @ WHERE BSNR = '1801000'")
cli_case(prices-without-workbook 1 "Ar.xls file nem létezik!" update-prices)
cli_case(weights-without-workbook 1 "Suly.xls file nem létezik!" update-weights)
make_table(${INST}/preis/arsrc.db "CREATE TABLE arsrc (BSNR TEXT, ar REAL, grupp INTEGER);
  INSERT INTO arsrc VALUES ('1801000', NULL, 19), ('1801033', 0.55, 19);")
make_table(${INST}/preis/sulysrc.db "CREATE TABLE sulysrc (BSNR TEXT, suly REAL);
  INSERT INTO sulysrc VALUES ('1801033', 0.25), ('1801000', 0);")
cli_case(make-ar.xls 0 "" export-xls arsrc.db ${INST}/text/ar.xls --sheet import --location preis)
cli_case(make-suly.xls 0 "" export-xls sulysrc.db ${INST}/text/suly.xls --sheet import --location preis)
cli_case(prices 0 "Az importálás  sikeresen befejeződött!\n1 pozíció találat!\n1 ár frissítve.\n1 árucsoport frissítve.\n1 sor kihagyva: üres vagy hibás ár."
         update-prices --groups)
cli_case(weights 0 "Frissitve 1 record!" update-weights)
cli_case(prices-unknown-option 2 "update-prices \\[--groups\\]" update-prices --group)
sql_value(row_blank ${arlista} "SELECT PREIS || ';' || Grupp FROM @ WHERE BSNR = '1801000'")
sql_value(row_priced ${arlista} "SELECT PREIS || ';' || Grupp || ';' || Kpreis FROM @ WHERE BSNR = '1801033'")
if(NOT row_blank STREQUAL "${price_before};18")
  message(SEND_ERROR "a blank price leaves the part as it was: ${row_blank} (price was ${price_before})")
endif()
if(NOT row_priced STREQUAL "0.55;19;0.25")
  message(SEND_ERROR "price, group and weight of 1801033: ${row_priced}")
endif()

# the foreign parts' workbook import, and the sort numbers of the window types
cli_case(foreign-without-workbook 1 "Hiba az importálásban!" foreign-parts-import)
cli_case(make-import.xls 0 "" export-xls Import.DB ${INST}/text/import.xls --sheet import)
cli_case(foreign 0 "Az importálás  sikeresen befejeződött!" foreign-parts-import)
cli_case(sort-numbers 0 "^[0-9]+\t10\n[0-9]+\t15\n[0-9]+\t20\n" sort-numbers types 10 5)
cli_case(sort-numbers-not-a-number 2 "is not a valid integer value" sort-numbers types 1x 5)
cli_case(sort-numbers-without-what 2 "usage: daverev-cli sort-numbers" sort-numbers 10 5)
