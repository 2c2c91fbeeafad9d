-- The filing manager's configuration tables, named after its strNombre
-- "PRESENTACION": its messages in Spanish and Basque, read in the order of ORDEN.

CREATE TABLE PRESENTACION_MENSAJES (
  CODIGO   TEXT NOT NULL PRIMARY KEY,
  DES_CAS  TEXT,
  DES_EUS  TEXT,
  ORDEN    INTEGER NOT NULL
);

-- The error tree, its window and its progress windows.
INSERT INTO PRESENTACION_MENSAJES (CODIGO, DES_CAS, DES_EUS, ORDEN) VALUES
  ('M_CANCELAR',          'Cancelar',                        'Utzi',                        1),
  ('M_ESPERE',            'Espere, por favor...',            'Itxaron, mesedez...',         2),
  ('M_GENERANDO_INFORME', 'Generando el informe de errores', 'Akatsen txostena sortzen',    3),
  ('M_LISTA_ERRORES',     'Lista de errores',                'Akatsen zerrenda',            4),
  ('M_CARGA_ERRORES',     'Cargando la lista de errores',    'Akatsen zerrenda kargatzen',  5),
  ('M_SALIR',             '&Salir',                          '&Irten',                      6);
