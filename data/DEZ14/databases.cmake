# The additional-data component's databases, in the folder _DA of the program
# folder: its definitions database DEZ14.MDB (the main program's definition
# tables, then the component's rows) with the page images of the writs in
# _DA/_WMF, and the default write database DAW14.MDB, built from the same text
# as the user database.

gq_add_database(DEZ14.MDB DESTINATION _DA SOURCES
  DU130R14/schema.sql
  DEZ14/esquema.sql
  DEZ14/objetos.sql
  DEZ14/conexiones.sql
  DEZ14/pantallas.sql
  DEZ14/definiciones.sql
  DEZ14/mensajes.sql
  DEZ14/impresion.sql)

gq_add_database(DAW14.MDB DESTINATION _DA SOURCES
  DA130D14/schema.sql
  DA130D14/rows.sql
  DA130D14/declaraciones.sql
  DA130D14/adicional.sql
  DA130D14/importacion.sql)

file(GLOB gq_dez14_paginas CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/DEZ14/_WMF/*.SVG)
set(gq_dez14_copias)
foreach(pagina IN LISTS gq_dez14_paginas)
  get_filename_component(nombre ${pagina} NAME)
  set(destino ${GQ_PROGRAM_DIR}/_DA/_WMF/${nombre})
  add_custom_command(OUTPUT ${destino}
    COMMAND ${CMAKE_COMMAND} -E copy ${pagina} ${destino}
    DEPENDS ${pagina}
    VERBATIM)
  list(APPEND gq_dez14_copias ${destino})
endforeach()
add_custom_target(gq_dez14_paginas DEPENDS ${gq_dez14_copias})
add_dependencies(gq_databases gq_dez14_paginas)
