# The report window (included by this folder's CMakeLists.txt).
add_library(r08_chamber_mapping STATIC
  ${CMAKE_CURRENT_LIST_DIR}/U_RMapeamentoCamaraResfriamentoV6.h
  ${CMAKE_CURRENT_LIST_DIR}/U_RMapeamentoCamaraResfriamentoV6.cpp
  ${CMAKE_CURRENT_LIST_DIR}/U_RMapeamentoCamaraResfriamentoV6_Run.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DateMaskEdit.h ${CMAKE_CURRENT_LIST_DIR}/DateMaskEdit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LookupComboBox.h ${CMAKE_CURRENT_LIST_DIR}/LookupComboBox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PesquisaMultipla.h ${CMAKE_CURRENT_LIST_DIR}/PesquisaMultipla.cpp)
target_include_directories(r08_chamber_mapping PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(r08_chamber_mapping PUBLIC
  r08_chamber_sql r08_chamber_design r08_lookup r08_forms r08_ui r08_dataset r08_report r08_data
  Qt6::Widgets Qt6::PrintSupport)

# The unattended run of the window (r08-report and the report benchmark).
add_library(r08_report_runner STATIC
  ${CMAKE_CURRENT_LIST_DIR}/tools/ReportRunner.h ${CMAKE_CURRENT_LIST_DIR}/tools/ReportRunner.cpp)
target_link_libraries(r08_report_runner PUBLIC r08_chamber_mapping)

# r08-report: a day's map written to PDF by the real window, unattended.
add_executable(r08-report ${CMAKE_CURRENT_LIST_DIR}/tools/r08_report.cpp)
target_link_libraries(r08-report PRIVATE r08_report_runner r08_pdf_signing)
if(R08_WITH_DEMO)
  target_link_libraries(r08-report PRIVATE r08_demo r08_oracle_sqlite)
  target_compile_definitions(r08-report PRIVATE R08_WITH_DEMO=1)
endif()
