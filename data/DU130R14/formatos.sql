-- What the main program shares with the print module: the record formats of
-- the data file and of the print module's log, and the parameters the print
-- module reads from the parameters file the main program writes.

-- The three format tables: one row per field, in ORDEN within its record
-- type. CONTADOR is the file-map counter of the field (0 for none; "TAB" opens
-- a repeated group); DEFINE_REG "S" marks the constant that identifies the
-- record.
CREATE TABLE MI_FORMATO_ENTRADA (
  TIPO_REG     TEXT NOT NULL,
  ORDEN        INTEGER NOT NULL,
  NOMBRE       TEXT NOT NULL,
  TIPO_DATO    TEXT,
  VAL_DEF      TEXT,
  DESCRIPCION  TEXT,
  OBJETO       TEXT,
  PROPIEDAD    TEXT,
  TIPO_VISOR   TEXT,
  CONTADOR     INTEGER NOT NULL DEFAULT 0,
  LONGITUD     INTEGER NOT NULL DEFAULT 0,
  DEFINE_REG   TEXT,
  OBLIGATORIO  TEXT,
  PRIMARY KEY (TIPO_REG, ORDEN),
  UNIQUE (TIPO_REG, NOMBRE)
);

CREATE TABLE MI_FORMATO_PDF (
  TIPO_REG     TEXT NOT NULL,
  ORDEN        INTEGER NOT NULL,
  NOMBRE       TEXT NOT NULL,
  TIPO_DATO    TEXT,
  VAL_DEF      TEXT,
  DESCRIPCION  TEXT,
  OBJETO       TEXT,
  PROPIEDAD    TEXT,
  TIPO_VISOR   TEXT,
  CONTADOR     INTEGER NOT NULL DEFAULT 0,
  LONGITUD     INTEGER NOT NULL DEFAULT 0,
  DEFINE_REG   TEXT,
  OBLIGATORIO  TEXT,
  PRIMARY KEY (TIPO_REG, ORDEN),
  UNIQUE (TIPO_REG, NOMBRE)
);

CREATE TABLE MI_FORMATO_LOG (
  TIPO_REG     TEXT NOT NULL,
  ORDEN        INTEGER NOT NULL,
  NOMBRE       TEXT NOT NULL,
  TIPO_DATO    TEXT,
  VAL_DEF      TEXT,
  DESCRIPCION  TEXT,
  OBJETO       TEXT,
  PROPIEDAD    TEXT,
  TIPO_VISOR   TEXT,
  CONTADOR     INTEGER NOT NULL DEFAULT 0,
  LONGITUD     INTEGER NOT NULL DEFAULT 0,
  DEFINE_REG   TEXT,
  OBLIGATORIO  TEXT,
  PRIMARY KEY (TIPO_REG, ORDEN),
  UNIQUE (TIPO_REG, NOMBRE)
);

-- The print module's parameters: where each is found in the parameters file,
-- its default, whether it must have a value, its kind and its entry control.
CREATE TABLE MI_PARAMETROS (
  NOMBRE                 TEXT NOT NULL PRIMARY KEY,
  SECUENCIA              INTEGER NOT NULL UNIQUE,
  SECCION_INI            TEXT NOT NULL,
  ENTRADA_INI            TEXT NOT NULL,
  VALOR_DEFECTO          TEXT,
  OBLIGATORIO            TEXT,
  TIPO_DATO              TEXT,
  TIPO_CONTROL_PANTALLA  TEXT
);

-- The data file. Every record starts with its type as a constant of exactly
-- its width, in upper case: the print module compares it untrimmed, and tries
-- the formats in ascending type, so no layout may lack its constant.
-- The R records take their values from the main program's file map by the
-- counters of its objects (DECLARANTE, DEC130, OTROS) and name the print
-- module's property that receives each one; the names differ where the two
-- programs keep a value in different objects.
INSERT INTO MI_FORMATO_ENTRADA (TIPO_REG, ORDEN, NOMBRE, TIPO_DATO, LONGITUD, VAL_DEF, DEFINE_REG, CONTADOR,
                                OBJETO, PROPIEDAD, OBLIGATORIO, DESCRIPCION) VALUES
  ('R01', 1, 'TIPO_REG', 'TXT', 3, 'R01', 'S', 0, '', '', 'N', 'Tipo de registro: identificación'),
  ('R01', 2, 'MODELO', 'TXT', 3, '', 'N', 301, 'DEC130', 'MODELO', 'N', 'Modelo'),
  ('R01', 3, 'EJERCICIO', 'NUM', 4, '', 'N', 101, 'DEC130', 'EJERCICIO', 'N', 'Ejercicio'),
  ('R01', 4, 'PERIODO', 'TXT', 2, '', 'N', 102, 'DEC130', 'PERIODO', 'N', 'Periodo'),
  ('R01', 5, 'NIF', 'TXT', 9, '', 'N', 1, 'DECLARANTE', 'NIF', 'N', 'NIF del declarante'),
  ('R01', 6, 'NOMBRE', 'TXT', 60, '', 'N', 2, 'DECLARANTE', 'NOMBRE', 'N', 'Apellidos y nombre o razón social'),

  ('R02', 1, 'TIPO_REG', 'TXT', 3, 'R02', 'S', 0, '', '', 'N', 'Tipo de registro: otros datos del declarante'),
  ('R02', 2, 'TELEFONO', 'TXT', 15, '', 'N', 4, 'DECLARANTE', 'TELEFONO', 'N', 'Teléfono'),

  ('RA3', 1, 'TIPO_REG', 'TXT', 3, 'RA3', 'S', 0, '', '', 'N', 'Tipo de registro: IBAN'),
  ('RA3', 2, 'CODIBAN1', 'TXT', 2, '', 'N', 11, 'DECLARANTE', 'CODIBAN1', 'N', 'IBAN: dígitos de control'),
  ('RA3', 3, 'CODIBAN2', 'TXT', 4, '', 'N', 12, 'DECLARANTE', 'CODIBAN2', 'N', 'IBAN: grupo 2'),
  ('RA3', 4, 'CODIBAN3', 'TXT', 4, '', 'N', 13, 'DECLARANTE', 'CODIBAN3', 'N', 'IBAN: grupo 3'),
  ('RA3', 5, 'CODIBAN4', 'TXT', 4, '', 'N', 14, 'DECLARANTE', 'CODIBAN4', 'N', 'IBAN: grupo 4'),
  ('RA3', 6, 'CODIBAN5', 'TXT', 4, '', 'N', 15, 'DECLARANTE', 'CODIBAN5', 'N', 'IBAN: grupo 5'),
  ('RA3', 7, 'CODIBAN6', 'TXT', 4, '', 'N', 16, 'DECLARANTE', 'CODIBAN6', 'N', 'IBAN: grupo 6'),

  ('R04', 1, 'TIPO_REG', 'TXT', 3, 'R04', 'S', 0, '', '', 'N', 'Tipo de registro: referencia, lugar y fecha'),
  ('R04', 2, 'REFERENCIA', 'TXT', 15, '', 'N', 307, 'OTROS', 'IMP_REFERENCIA', 'N', 'Referencia de la declaración'),
  ('R04', 3, 'IDIOMA', 'TXT', 1, '', 'N', 103, 'DEC130', 'IDIOMA', 'N', 'Idioma'),
  ('R04', 4, 'LOCALIDAD', 'TXT', 30, '', 'N', 302, 'DEC130', 'LOCALIDAD', 'N', 'Localidad'),
  ('R04', 5, 'DIA', 'TXT', 2, '', 'N', 303, 'DEC130', 'DIA', 'N', 'Día'),
  ('R04', 6, 'MES', 'TXT', 12, '', 'N', 304, 'DEC130', 'MES', 'N', 'Mes'),
  ('R04', 7, 'ANYO', 'TXT', 4, '', 'N', 305, 'DEC130', 'ANYO', 'N', 'Año'),

  ('R05', 1, 'TIPO_REG', 'TXT', 3, 'R05', 'S', 0, '', '', 'N', 'Tipo de registro: cierre'),
  ('R05', 2, 'DEUDA', 'TXT', 1, '', 'N', 105, 'OTROS', 'DEUDA', 'N', 'Reconocimiento de deuda (S/N)'),
  ('R05', 3, 'APLAZAMIENTO', 'TXT', 1, '', 'N', 106, 'OTROS', 'APLAZAM', 'N', 'Solicitud de aplazamiento (S/N)'),
  ('R05', 4, 'COMPLEMENTARIA', 'TXT', 1, '', 'N', 104, 'OTROS', 'COMPLEM', 'N', 'Declaración complementaria (S/N)'),
  ('R05', 5, 'PIE_PAG', 'TXT', 60, '', 'N', 306, 'OTROS', 'PIE_PAG', 'N', 'Pie de página: domiciliación'),

  -- The box records are positional: type, box, then the value, whose width
  -- the print module's reader expects (amount 16, whole number 10,
  -- percentage 6). The amount travels in cents as a whole number.
  ('P00IM', 1, 'TIPO_REG', 'TXT', 5, 'P00IM', 'S', 0, '', '', 'N', 'Tipo de registro: importe'),
  ('P00IM', 2, 'PARTIDA', 'NUM', 3, '', 'N', 0, '', '', 'N', 'Casilla'),
  ('P00IM', 3, 'SIGNO', 'TXT', 1, '', 'N', 0, '', '', 'N', 'Signo'),
  ('P00IM', 4, 'IMPORTE', 'NUM', 15, '', 'N', 0, '', '', 'N', 'Importe en céntimos'),

  ('P00FE', 1, 'TIPO_REG', 'TXT', 5, 'P00FE', 'S', 0, '', '', 'N', 'Tipo de registro: número entero'),
  ('P00FE', 2, 'PARTIDA', 'NUM', 3, '', 'N', 0, '', '', 'N', 'Casilla'),
  ('P00FE', 3, 'VALOR', 'NUM', 10, '', 'N', 0, '', '', 'N', 'Valor'),

  ('P00P2', 1, 'TIPO_REG', 'TXT', 5, 'P00P2', 'S', 0, '', '', 'N', 'Tipo de registro: porcentaje'),
  ('P00P2', 2, 'PARTIDA', 'NUM', 3, '', 'N', 0, '', '', 'N', 'Casilla'),
  ('P00P2', 3, 'ENTERO', 'NUM', 3, '', 'N', 0, '', '', 'N', 'Parte entera'),
  ('P00P2', 4, 'PUNTO', 'TXT', 1, '.', 'N', 0, '', '', 'N', 'Punto decimal'),
  ('P00P2', 5, 'DECIMALES', 'NUM', 2, '', 'N', 0, '', '', 'N', 'Decimales');

-- The print module's log: one format, without a constant (log lines carry
-- none), so the main program's reader identifies every line by it. The type
-- field keeps "-----" of continuation lines whole; the description comes last
-- and its width sets the length of the description pieces.
INSERT INTO MI_FORMATO_LOG (TIPO_REG, ORDEN, NOMBRE, TIPO_DATO, LONGITUD, VAL_DEF, DEFINE_REG, CONTADOR,
                            OBLIGATORIO, DESCRIPCION) VALUES
  ('ERROR', 1, 'NUM_DECLARACION', 'NUM', 6, '', 'N', 0, 'N', 'Número de la declaración en la ejecución'),
  ('ERROR', 2, 'FILLER1', 'TXT', 1, 'FILLER', 'N', 0, 'N', ''),
  ('ERROR', 3, 'REFERENCIA', 'TXT', 15, '', 'N', 0, 'N', 'Referencia'),
  ('ERROR', 4, 'FILLER2', 'TXT', 1, 'FILLER', 'N', 0, 'N', ''),
  ('ERROR', 5, 'CODIGO_ERROR', 'TXT', 3, '', 'N', 0, 'N', 'Código del mensaje'),
  ('ERROR', 6, 'FILLER3', 'TXT', 1, 'FILLER', 'N', 0, 'N', ''),
  ('ERROR', 7, 'TIPO_ERROR', 'TXT', 5, '', 'N', 0, 'N', 'Tipo: GRV, AVI o MEN'),
  ('ERROR', 8, 'FILLER4', 'TXT', 1, 'FILLER', 'N', 0, 'N', ''),
  ('ERROR', 9, 'DESCRIPCION_ERROR', 'TXT', 100, '', 'N', 0, 'N', 'Texto del mensaje');

-- The parameters, all in section "Parametros" under the keys the main
-- program writes. Nothing that a print, PDF or internet run writes empty or
-- "0" is mandatory (the files, the copies, the printer, the preview); the
-- data file is never OEM text, so TIPO_CARACTERES has no default.
INSERT INTO MI_PARAMETROS (SECUENCIA, NOMBRE, SECCION_INI, ENTRADA_INI, VALOR_DEFECTO, OBLIGATORIO, TIPO_DATO,
                           TIPO_CONTROL_PANTALLA) VALUES
  (1, 'F_DATOS', 'Parametros', 'FICHERODATOS', '-', 'S', 'TXT', 'SFC'),
  (2, 'F_ERRORES', 'Parametros', 'FICHEROERRORES', '', 'S', 'TXT', 'SFC'),
  (3, 'F_INTERNET', 'Parametros', 'FICHEROINTERNET', '', 'N', 'TXT', 'SFC'),
  (4, 'F_PDF', 'Parametros', 'FicheroPDF', '', 'N', 'TXT', 'SFC'),
  (5, 'COP_INT', 'Parametros', 'COPIASINTERESADO', '1', 'N', 'NUM', 'TXT'),
  (6, 'COP_ADM', 'Parametros', 'COPIASADMINISTRACION', '1', 'N', 'NUM', 'TXT'),
  (7, 'IMPRESORA', 'Parametros', 'IMPRESORA', '$(PRINTER)', 'N', 'TXT', 'PRI'),
  (8, 'PREVISUALIZAR', 'Parametros', 'PREVISUALIZAR', '', 'N', 'TXT', 'TXT'),
  (9, 'IDIOMA', 'Parametros', 'IDIOMA', 'C', 'S', 'TXT', 'TXT'),
  (10, 'TIPO_ORIGEN', 'Parametros', 'TIPO_ORIGEN', 'I', 'N', 'TXT', 'TXT'),
  (11, 'SOLO_UN_DOC', 'Parametros', 'SOLO_UN_DOC', '', 'N', 'TXT', 'TXT'),
  (12, 'TIPO_CARACTERES', 'Parametros', 'TIPO_CARACTERES', '', 'N', 'TXT', 'TXT');
