-- The object definitions table as the object manager reads it, and a small
-- set of objects covering every memory type, data type and flag reading.
CREATE TABLE OBJETOS (
  OBJETO TEXT NOT NULL, ORDEN INTEGER NOT NULL, CAMPO TEXT, DES_CAS TEXT, DES_EUS TEXT,
  TIPO TEXT, OBLIGATORIO TEXT, VAL_DEF TEXT, NUM INTEGER, TAG TEXT, CONTADOR INTEGER,
  PARTIDA INTEGER, SUBPARTIDA TEXT, TIPO_DATO TEXT, DECIMALES INTEGER, TIPO_EXT TEXT,
  LON_EXT INTEGER, TIPO_SAL TEXT, LON_SAL INTEGER, ADMITE_NEG TEXT,
  CONTADOR_ALTERNATIVO INTEGER, MODALIDAD TEXT, VAR_XML TEXT);

-- Rows out of ORDEN and objects out of name order: loading sorts both.
INSERT INTO OBJETOS (OBJETO, ORDEN, CAMPO, DES_CAS, DES_EUS, TIPO, OBLIGATORIO, VAL_DEF, NUM, TAG, CONTADOR,
                     PARTIDA, SUBPARTIDA, TIPO_DATO, DECIMALES, TIPO_EXT, LON_EXT, TIPO_SAL, LON_SAL, ADMITE_NEG,
                     CONTADOR_ALTERNATIVO, MODALIDAD, VAR_XML) VALUES
 ('XMLIMP', 2, 'HUELLA', 'Huella', 'Aztarna', 'STR', 'N', '', 40, '', 0, 0, '', 'TEXTO', 0, 'A', 40, 'A', 40, 'N', 0, '', '  huella '),
 ('XMLIMP', 1, 'ID', 'Identificador', 'Identifikatzailea', 'STR', 'N', '', 10, '', 0, 0, '', 'TEXTO', 0, 'A', 10, 'A', 10, 'N', 0, '', NULL),
 ('DECLARANTE', 3, 'EJERCICIO', 'Ejercicio', 'Ekitaldia', 'LNG', 'S', '2015', 4, 'ej', 3, 1, NULL, 'ENTERO', 0, 'N', 4, 'N', 4, 'N', 0, NULL, NULL),
 ('DECLARANTE', 1, 'NIF', 'NIF del declarante', 'Aitorpenaren IFZ', 'STR', 'S', '', 9, ' clave ', 1, 0, '', 'texto', 0, ' an ', 9, 'an', 9, 'N', 101, ' normal ', NULL),
 ('DECLARANTE', 2, 'NOMBRE', 'Nombre', 'Izena', 'STR', 'n', '  abc  ', 40, '', 2, NULL, '', 'TEXTO', 0, 'A', 40, 'A', 40, 'N', 102, '', NULL),
 ('DECLARANTE', 4, 'ALTA', 'Fecha de alta', 'Alta data', 'STR', 'N', '', 10, '', 4, 2, '', 'FECHA', 0, 'F', 8, 'F', 8, 'N', 0, '', NULL),
 ('DECLARANTE', 5, 'ACTIVO', 'Activo', 'Aktiboa', 'BOO', 'S', 'S', 1, '', 5, 3, 'x', 'LOGICO', 0, 'L', 1, 'L', 1, 'N', 0, '', NULL),
 ('DECLARANTE', 6, 'CODIGO', 'Código', 'Kodea', 'LNG', 'N', '', 3, '', 6, 4, 'S', 'CODIGO', 0, 'N', 3, 'N', 3, 'N', 0, '', NULL),
 ('DEC130', 1, 'GP01', 'Rendimientos', 'Etekinak', 'CUR', 's', '12.345', 17, '', 7, 10, '', 'IMPORTE', 2, 'N', 17, 'N', 17, 's', 107, '', NULL),
 ('DEC130', 2, 'GP02', 'Gastos', 'Gastuak', 'CUR', 'N', '12.5', 17, '', 8, 11, '', 'IMPORTE', NULL, 'N', 17, 'N', 17, 'S', 108, '', NULL),
 ('DEC130', 3, 'GP03', 'Coeficiente', 'Koefizientea', 'CUR', 'N', '-12.345', 8, '', 9, 12, '', 'REAL', 2, 'N', 8, 'N', 8, 'N', 0, '', NULL),
 ('DEC130', 4, 'GP04', 'Porcentaje', 'Ehunekoa', 'CUR', 'N', '', 5, '', 10, 13, '', 'PORCENTAJE', 2, 'N', 5, 'N', 5, 'N', 0, '', NULL),
 ('DEC130', 5, 'GP05', 'Unidades', 'Unitateak', 'CUR', 'N', '', 9, '', 11, 14, '', 'ENTERO_EDIT', 0, 'N', 9, 'N', 9, 'N', 0, '', NULL),
 ('DEC130', 6, 'VECES', 'Veces', 'Aldiz', 'LNG', 'N', '2.5', 4, '', 12, 0, '', 'ENTERO', '2,7', 'N', 4, 'N', 4, 'N', 0, '', NULL),
 ('DEC130', 7, 'OTRAS', 'Otras', 'Besteak', 'LNG', 'N', '3.5', 4, '', 13, NULL, '', 'ENTERO', '2.5', 'N', 4, 'N', 4, 'N', 0, '', NULL),
 ('DEC130', 8, 'CIFRA', 'Cifra', 'Zifra', 'LNG', 'N', '12abc', NULL, '', 0, 0, '', 'ENTERO', 'x', 'N', 4, 'N', 4, 'N', 0, '', NULL),
 ('DEC130', 9, 'PERIODO', 'Periodo', 'Aldia', 'STR', 'S', ' 1T ', 2, '', 14, 15, '', 'TEXTO', 0, 'A', 2, 'A', 2, 'N', 0, '', NULL),
 ('DEC130', 10, 'EPI', 'Epígrafe', 'Epigrafea', 'STR', 'N', '', 4, '', 15, 16, '', 'EPIGRAFE', 0, 'A', 4, 'A', 4, 'N', 0, '', NULL),
 ('DEC130', 11, 'COEF6', 'Coeficiente fino', 'Koefiziente fina', 'CUR', 'N', '', 12, '', 16, 0, '', 'REAL', 6, 'N', 12, 'N', 12, 'N', 0, '', NULL),
 ('OTROS', 1, 'TOTAL', 'Total', 'Guztira', 'LNG', 'N', '', 4, '', 0, -5, '', 'ENTERO', 0, 'N', 4, 'N', 4, 'N', 0, '', 'total'),
 ('OTROS', 2, 'NOTA', 'Nota', 'Oharra', 'STR', 'N', '', 20, '', 0, 0, '', 'TEXTO', 0, 'A', 20, 'A', 20, 'N', 0, '', 'nota');
