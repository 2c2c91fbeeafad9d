-- The rows of the filing manager's configuration tables (named after its
-- strNombre "PRESENTACION"; their layout is in schema.sql): its messages in
-- Spanish and Basque, the columns of the selection screen and its filter boxes.

-- The error tree, its window and its progress windows.
INSERT INTO PRESENTACION_MENSAJES (CODIGO, DES_CAS, DES_EUS) VALUES
  ('M_CANCELAR',          'Cancelar',                        'Utzi'),
  ('M_ESPERE',            'Espere, por favor...',            'Itxaron, mesedez...'),
  ('M_GENERANDO_INFORME', 'Generando el informe de errores', 'Akatsen txostena sortzen'),
  ('M_LISTA_ERRORES',     'Lista de errores',                'Akatsen zerrenda'),
  ('M_CARGA_ERRORES',     'Cargando la lista de errores',    'Akatsen zerrenda kargatzen'),
  ('M_SALIR',             '&Salir',                          '&Irten');

-- The filing manager object, its notices and its filter boxes.
INSERT INTO PRESENTACION_MENSAJES (CODIGO, DES_CAS, DES_EUS) VALUES
  ('M_AURKEZBIDE_PREGUNTA', '¿Desea conectarse ahora al servicio de presentación telemática para transmitir el fichero generado?',
                            'Orain konektatu nahi duzu aurkezpen telematikoen zerbitzura, sortutako fitxategia igortzeko?'),
  ('M_AURKEZBIDE_CHECK',    'No volver a mostrar este mensaje',  'Ez erakutsi mezu hau berriro'),
  ('M_AURKEZBIDE_AVISO',    'Recuerde que el fichero generado debe transmitirse por el servicio de presentación telemática.',
                            'Gogoratu sortutako fitxategia aurkezpen telematikoen zerbitzuaren bidez igorri behar dela.'),
  ('M_TRANSMISION',         'Generando las presentaciones',      'Aurkezpenak sortzen'),
  ('M_MENTITULO',           'Forma de pago',                     'Ordainketa modua'),
  ('M_MENSAJE1',            'Declaraciones con domiciliación bancaria: ', 'Banku helbideratzea duten aitorpenak: '),
  ('M_MENSAJE2',            'Declaraciones con carta de pago: ', 'Ordainketa gutuna duten aitorpenak: '),
  ('M_MENTITULO2',          'Cambio de forma de pago',           'Ordainketa modua aldatzea'),
  ('M_MENSAJE3',            'No se puede cambiar la forma de pago de una declaración sin importe a ingresar.',
                            'Ezin da aldatu ordaintzeko zenbatekorik ez duen aitorpen baten ordainketa modua.'),
  ('(TODOS)',               '(Todos)',                           '(Guztiak)');

-- The columns of the selection screen's list, over the user database's view LST03.
-- The columns the main program reads from a row keep their plain names in both languages.
INSERT INTO PRESENTACION_CAMPOS (ORDEN, CAMPO, TIPO, LONGITUD, ALINEACION, DES_CAS, DES_EUS, VISIBLE, ORDENABLE,
                                 ORDEN_INICIAL, CAMPO_TABLA_CAS, CAMPO_TABLA_EUS, TIT_CAS, TIT_EUS, FORMATEO) VALUES
  (1,  'EJERCICIO',      'NUM',  9, 'C', 'Ejercicio',            'Ekitaldia',            'S', 'S', 1, NULL, NULL, 'Ejercicio', 'Ekitaldia', NULL),
  (2,  'PER_COD',        'STR',  7, 'C', 'Período',              'Aldia',                'S', 'S', 2, NULL, NULL, 'Período',   'Aldia',     NULL),
  (3,  'DES_PERIODO',    'STR', 20, 'I', 'Descripción del período', 'Aldiaren azalpena', 'N', 'N', 0, 'DES_PERIODO_CAS', 'DES_PERIODO_EUS', 'Período', 'Aldia', NULL),
  (4,  'NIF',            'STR',  9, 'I', 'NIF',                  'IFZ',                  'S', 'S', 3, NULL, NULL, 'NIF',       'IFZ',       NULL),
  (5,  'NOMBRE',         'STR', 40, 'I', 'Nombre',               'Izena',                'S', 'S', 0, NULL, NULL, 'Nombre',    'Izena',     NULL),
  (6,  'GP10_TOTAL',     'NUM', 14, 'D', 'Resultado',            'Emaitza',              'S', 'S', 0, NULL, NULL, 'Resultado', 'Emaitza',   'IMPORTE'),
  (7,  'DES_DESTINO',    'STR', 20, 'I', 'Destino',              'Helmuga',              'S', 'S', 0, 'DES_DESTINO_CAS', 'DES_DESTINO_EUS', 'Destino', 'Helmuga', NULL),
  (8,  'DESTINO',        'STR',  2, 'I', 'Código de destino',    'Helmugaren kodea',     'N', 'N', 0, NULL, NULL, 'Destino',   'Helmuga',   NULL),
  (9,  'PERIODO',        'STR',  2, 'I', 'Período',              'Aldia',                'N', 'N', 0, NULL, NULL, 'Período',   'Aldia',     NULL),
  (10, 'CONTADOR',       'NUM', 10, 'D', 'Contador',             'Kontagailua',          'N', 'N', 0, NULL, NULL, 'Contador',  'Kontagailua', NULL),
  (11, 'ENT_DECLARANTE', 'STR',  4, 'I', 'Entidad del declarante', 'Aitortzailearen erakundea', 'N', 'N', 0, NULL, NULL, 'Entidad', 'Erakundea', NULL),
  (12, 'ENTIDAD',        'STR',  4, 'I', 'Entidad',              'Erakundea',            'N', 'N', 0, NULL, NULL, 'Entidad',   'Erakundea', NULL),
  (13, 'SUCURSAL',       'STR',  4, 'I', 'Sucursal',             'Sukurtsala',           'N', 'N', 0, NULL, NULL, 'Sucursal',  'Sukurtsala', NULL),
  (14, 'DC',             'STR',  2, 'I', 'Dígitos de control',   'Kontrol digituak',     'N', 'N', 0, NULL, NULL, 'DC',        'KD',        NULL),
  (15, 'CUENTA',         'STR', 10, 'I', 'Cuenta',               'Kontua',               'N', 'N', 0, NULL, NULL, 'Cuenta',    'Kontua',    NULL),
  (16, 'CODIBAN',        'STR', 24, 'I', 'IBAN',                 'IBAN',                 'N', 'N', 0, NULL, NULL, 'IBAN',      'IBAN',      NULL);

-- The filter boxes above the list: fiscal year, period and destination.
INSERT INTO PRESENTACION_COMBOS (ORDEN, NOMBRE, DES_CAS, DES_EUS, CAMPO_CODIGO, CAMPO_DESCRIPCION, OPCION_TODOS, ANCHURA) VALUES
  (1, 'EJERCICIO', 'Ejercicio', 'Ekitaldia', 'EJERCICIO', 'EJERCICIO',   'S', 1500),
  (2, 'PERIODO',   'Período',   'Aldia',     'PER_COD',   'DES_PERIODO', 'S', 2400),
  (3, 'DESTINO',   'Destino',   'Helmuga',   'DESTINO',   'DES_DESTINO', 'S', 2500);

-- The selection screen, its sort dialog and its printed list.
INSERT INTO PRESENTACION_MENSAJES (CODIGO, DES_CAS, DES_EUS) VALUES
  ('M_SEL_TODAS',         'Seleccionar todas',          'Guztiak hautatu'),
  ('M_SELECCIONAR_TODAS', 'Selecciona todas las declaraciones de la lista', 'Zerrendako aitorpen guztiak hautatzen ditu'),
  ('M_LISTA',             'Imprimir lista',             'Zerrenda inprimatu'),
  ('M_IMPRIMIR_LISTA',    'Imprime la lista de declaraciones', 'Aitorpenen zerrenda inprimatzen du'),
  ('M_TECLAS',            'Mayúsculas o Control y el ratón seleccionan varias declaraciones', 'Maiuskulak edo Kontrol teklak eta saguak aitorpen bat baino gehiago hautatzen dituzte'),
  ('M_ORDENAR',           '&Ordenar por...',            '&Ordenatu...'),
  ('M_FORMA_PAGO',        'Modificar forma de pago',    'Ordainketa modua aldatu'),
  ('M_IMPRIMIR',          'IMPRIMIR declaraciones',     'Aitorpenak INPRIMATU'),
  ('M_INTERNET',          'Obtener fichero para presentar por INTERNET', 'INTERNET bidez aurkezteko fitxategia eskuratu'),
  ('M_FP_SELUNA',         'Para cambiar la forma de pago seleccione una sola declaración.', 'Ordainketa modua aldatzeko aitorpen bakarra hautatu.'),
  ('M_FORM_ORDEN',        'Definición de la ordenación de la lista', 'Zerrendaren ordenaren definizioa'),
  ('M_LISTA_DISP',        'Campos disponibles',         'Eremu erabilgarriak'),
  ('M_LISTA_ORDEN',       'Campos por los que se ordenará la lista', 'Zerrenda ordenatzeko eremuak'),
  ('M_IMPRESO_TITULO',    'Lista de declaraciones del modelo 130', '130 ereduko aitorpenen zerrenda'),
  ('M_IMPRESO_NUMERO',    'Número de declaraciones',    'Aitorpen kopurua');
