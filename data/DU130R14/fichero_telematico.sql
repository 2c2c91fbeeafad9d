-- The electronic filing file: its elements, one row each, grouped by record
-- type. The rows of one TIPO_REG follow each other in ORDEN (a type that came
-- back after another would be loaded twice and fail). "RC" is written without
-- a value map, so it holds the creation date and time, the integrity mark and
-- fixed values only; "R0" reads the header map the print module builds from
-- the run's first declaration, and an element named VERSION there gets the
-- six-digit program version; "RI" and "RP" read the declaration's print map
-- in its filing form. CONTADOR is the counter of OBJETO.PROPIEDAD in
-- MI_OBJETOS. VALOR "V" writes the element always empty; GENERABLE "N" leaves
-- it out; TABLA stays empty: the print module passes no lists.
CREATE TABLE MI_FORMATO_XML (
  TIPO_REG    TEXT NOT NULL,
  ORDEN       INTEGER NOT NULL,
  NOMBRE      TEXT NOT NULL,
  CONTADOR    INTEGER NOT NULL DEFAULT 0,
  VALOR       TEXT,
  OBJETO      TEXT,
  PROPIEDAD   TEXT,
  TRATABLE    TEXT,
  IMPRIMIBLE  TEXT,
  TIPO_DATO   TEXT,
  LONGITUD    INTEGER NOT NULL DEFAULT 0,
  TABLA       TEXT,
  FTO         TEXT,
  BILING      TEXT,
  GENERABLE   TEXT,
  PRIMARY KEY (ORDEN)
);

INSERT INTO MI_FORMATO_XML
  (TIPO_REG, ORDEN, NOMBRE, CONTADOR, VALOR, OBJETO, PROPIEDAD, TRATABLE, IMPRIMIBLE, TIPO_DATO, LONGITUD,
   TABLA, FTO, BILING, GENERABLE) VALUES
  ('RC', 1, 'FCREAC', 0, '', '', '', 'N', 'N', 'STR', 8, '', '', 'N', 'S'),
  ('RC', 2, 'HCREAC', 0, '', '', '', 'N', 'N', 'STR', 6, '', '', 'N', 'S'),
  ('RC', 3, 'HASH', 0, '', '', '', 'N', 'N', 'STR', 32, '', '', 'N', 'S'),
  ('RC', 4, 'MODELO', 0, '130', '', '', 'N', 'N', 'STR', 3, '', '', 'N', 'S'),

  ('R0', 10, 'MODELO', 501, '', 'XMLIMP', 'XML_MODELO', 'S', 'N', 'STR', 3, '', '', 'N', 'S'),
  ('R0', 11, 'EJERCICIO', 504, '', 'XMLIMP', 'XML_EJERCICIO', 'S', 'N', 'COD', 4, '', '', 'N', 'S'),
  ('R0', 12, 'PERIODO', 506, '', 'XMLIMP', 'XML_COD_PERIODO', 'S', 'N', 'STR', 1, '', '', 'N', 'S'),
  ('R0', 13, 'ORIGEN', 507, '', 'XMLIMP', 'XML_ORIGEN', 'S', 'N', 'STR', 8, '', '', 'N', 'S'),
  ('R0', 14, 'VERSION_PROGRAMA', 311, '', 'OTROS', 'VERSION', 'N', 'N', 'STR', 30, '', '', 'N', 'S'),
  ('R0', 15, 'VERSION', 0, '', '', '', 'N', 'N', 'STR', 6, '', '', 'N', 'S'),

  ('RI', 20, 'NIF', 502, '', 'XMLIMP', 'XML_NIF', 'S', 'S', 'STR', 9, '', '', 'N', 'S'),
  ('RI', 21, 'NOMBRE', 503, '', 'XMLIMP', 'XML_NOMBRE', 'S', 'S', 'STR', 60, '', '', 'N', 'S'),
  ('RI', 22, 'MODELO', 501, '', 'XMLIMP', 'XML_MODELO', 'S', 'S', 'STR', 3, '', '', 'N', 'S'),
  ('RI', 23, 'EJERCICIO', 504, '', 'XMLIMP', 'XML_EJERCICIO', 'S', 'S', 'COD', 4, '', '', 'N', 'S'),
  ('RI', 24, 'PERIODO', 505, '', 'XMLIMP', 'XML_PERIODO', 'N', 'S', 'STR', 40, '', '', 'S', 'S'),
  ('RI', 25, 'IDIOMA', 511, '', 'XMLIMP', 'XML_IDIOMA', 'S', 'N', 'STR', 1, '', '', 'N', 'S'),
  ('RI', 26, 'SELLOHOJA', 512, '', 'XMLIMP', 'XML_SELLOHOJA', 'S', 'S', 'STR', 13, '', '', 'N', 'S'),
  ('RI', 27, 'RESULTADO', 509, '', 'XMLIMP', 'XML_RESULTADO', 'S', 'S', 'STR', 20, '', '', 'N', 'S'),
  ('RI', 28, 'TIPO_RESULTADO', 510, '', 'XMLIMP', 'XML_TIPO_RESULTADO', 'S', 'N', 'STR', 1, '', '', 'N', 'S'),
  ('RI', 29, 'FORMA_PAGO', 508, '', 'XMLIMP', 'XML_FORMA_PAGO', 'S', 'S', 'STR', 60, '', '', 'S', 'S'),
  ('RI', 30, 'RDO_XML', 341, '', 'OTROS', 'XML_RDO_XML', 'S', 'N', 'NUM', 1, '', '', 'N', 'S'),
  ('RI', 31, 'FP_XML', 342, '', 'OTROS', 'XML_FP_XML', 'S', 'N', 'NUM', 1, '', '', 'N', 'S'),
  ('RI', 32, 'IMP_TOT', 343, '', 'OTROS', 'XML_IMP_TOT', 'S', 'S', 'STR', 20, '', '', 'N', 'S'),

  -- One CMP element per box of the form, named after its box number.
  ('RP', 40, 'P01', 111, '', 'DEC130', 'GP1_RENDIMIENTO', 'S', 'S', 'CUR', 14, '', '', 'N', 'S'),
  ('RP', 41, 'P02', 113, '', 'DEC130', 'GP1_IMPORTE_PF', 'S', 'S', 'CUR', 14, '', '', 'N', 'S'),
  ('RP', 42, 'P03', 114, '', 'DEC130', 'GP1_RETENCION', 'S', 'S', 'CUR', 14, '', '', 'N', 'S'),
  ('RP', 43, 'P04', 115, '', 'DEC130', 'GP1_CUOTA', 'S', 'S', 'CUR', 14, '', '', 'N', 'S'),
  ('RP', 44, 'P05', 121, '', 'DEC130', 'GP5_RENDIMIENTO', 'S', 'S', 'CUR', 14, '', '', 'N', 'S'),
  ('RP', 45, 'P06', 123, '', 'DEC130', 'GP5_IMPORTE_PF', 'S', 'S', 'CUR', 14, '', '', 'N', 'S'),
  ('RP', 46, 'P07', 124, '', 'DEC130', 'GP5_RETENCION', 'S', 'S', 'CUR', 14, '', '', 'N', 'S'),
  ('RP', 47, 'P08', 125, '', 'DEC130', 'GP5_CUOTA', 'S', 'S', 'CUR', 14, '', '', 'N', 'S'),
  ('RP', 48, 'P09', 131, '', 'DEC130', 'GP2_RENDIMIENTO', 'S', 'S', 'CUR', 14, '', '', 'N', 'S'),
  ('RP', 49, 'P10', 133, '', 'DEC130', 'GP2_IMPORTE_PF', 'S', 'S', 'CUR', 14, '', '', 'N', 'S'),
  ('RP', 50, 'P11', 134, '', 'DEC130', 'GP2_RETENCION', 'S', 'S', 'CUR', 14, '', '', 'N', 'S'),
  ('RP', 51, 'P12', 135, '', 'DEC130', 'GP2_CUOTA', 'S', 'S', 'CUR', 14, '', '', 'N', 'S'),
  ('RP', 52, 'P13', 110, '', 'DEC130', 'GP1_ANIO', 'S', 'S', 'COD', 4, '', '', 'N', 'S'),
  ('RP', 53, 'P15', 141, '', 'DEC130', 'GP7_RENDIMIENTO', 'S', 'S', 'CUR', 14, '', '', 'N', 'S'),
  ('RP', 54, 'P16', 143, '', 'DEC130', 'GP7_IMPORTE_PF', 'S', 'S', 'CUR', 14, '', '', 'N', 'S'),
  ('RP', 55, 'P17', 144, '', 'DEC130', 'GP7_RETENCION', 'S', 'S', 'CUR', 14, '', '', 'N', 'S'),
  ('RP', 56, 'P18', 145, '', 'DEC130', 'GP7_CUOTA', 'S', 'S', 'CUR', 14, '', '', 'N', 'S'),
  ('RP', 57, 'P19', 151, '', 'DEC130', 'GP8_RENDIMIENTO', 'S', 'S', 'CUR', 14, '', '', 'N', 'S'),
  ('RP', 58, 'P20', 153, '', 'DEC130', 'GP8_IMPORTE_PF', 'S', 'S', 'CUR', 14, '', '', 'N', 'S'),
  ('RP', 59, 'P21', 112, '', 'DEC130', 'GP1_PORCENTAJE', 'S', 'S', 'STR', 6, '', '', 'N', 'S'),
  ('RP', 60, 'P22', 132, '', 'DEC130', 'GP2_PORCENTAJE', 'S', 'S', 'STR', 6, '', '', 'N', 'S'),
  ('RP', 61, 'P23', 122, '', 'DEC130', 'GP5_PORCENTAJE', 'S', 'S', 'STR', 6, '', '', 'N', 'S'),
  ('RP', 62, 'P24', 142, '', 'DEC130', 'GP7_PORCENTAJE', 'S', 'S', 'STR', 6, '', '', 'N', 'S'),
  ('RP', 63, 'P25', 152, '', 'DEC130', 'GP8_PORCENTAJE', 'S', 'S', 'STR', 6, '', '', 'N', 'S'),
  ('RP', 64, 'P28', 160, '', 'DEC130', 'GP10_TOTAL', 'S', 'S', 'CUR', 14, '', '', 'N', 'S');

-- The header lines of the VOV container: one row per field, in ORDEN within
-- its layout. Every layout opens with the type field REG, three characters
-- holding its own name, so each line is told apart whichever layout is tried
-- first; the variable's text runs to the end of its line.
CREATE TABLE FORMATO_VOV (
  REGISTRO     TEXT NOT NULL,
  ORDEN        INTEGER NOT NULL,
  CAMPO        TEXT NOT NULL,
  TIPO         TEXT NOT NULL,
  LONGITUD     INTEGER NOT NULL DEFAULT 0,
  VAL_DEFECTO  TEXT,
  DEFINE_REG   TEXT,
  PRIMARY KEY (REGISTRO, ORDEN)
);

INSERT INTO FORMATO_VOV (REGISTRO, ORDEN, CAMPO, TIPO, LONGITUD, VAL_DEFECTO, DEFINE_REG) VALUES
  ('CAW', 1, 'REG', 'TXT', 3, 'CAW', 'S'),
  ('CAW', 2, 'COD_WMF', 'TXT', 40, '', 'N'),
  ('CAW', 3, 'LON_WMF', 'NUM', 10, '', 'N'),
  ('CF1', 1, 'REG', 'TXT', 3, 'CF1', 'S'),
  ('CF1', 2, 'NUM_WMF', 'NUM', 5, '', 'N'),
  ('CF1', 3, 'LONG_RIM', 'NUM', 10, '', 'N'),
  ('CF1', 4, 'NUM_RIM', 'NUM', 7, '', 'N'),
  ('CF1', 5, 'NUM_VARS', 'NUM', 5, '', 'N'),
  ('CF2', 1, 'REG', 'TXT', 3, 'CF2', 'S'),
  ('CF2', 2, 'LON_XML', 'NUM', 10, '', 'N'),
  ('CF2', 3, 'NUM_VARS', 'NUM', 5, '', 'N'),
  ('DEF', 1, 'REG', 'TXT', 3, 'DEF', 'S'),
  ('DEF', 2, 'TIPO', 'TXT', 3, '', 'N'),
  ('DEF', 3, 'SUBTIPO', 'TXT', 7, '', 'N'),
  ('VR:', 1, 'REG', 'TXT', 3, 'VR:', 'S'),
  ('VR:', 2, 'VARIABLE', 'TXT', 0, '', 'N');
