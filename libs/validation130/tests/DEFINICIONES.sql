-- The definitions the validation reads: the error table with the ten codes
-- of the form-130 checks, the object master and the object table with the
-- declarant and a small declaration (mandatory year and period, three amounts
-- of which one short, two percentages with their lowest values).
CREATE TABLE LISTA_ERRORES (CODIGO INTEGER, TXT_CAS TEXT, TXT_EUS TEXT, TIPO TEXT, ORDEN INTEGER);
CREATE TABLE MAESTRO_OBJETOS (OBJETO TEXT, DES_CAS TEXT, DES_EUS TEXT, ORDEN INTEGER);
CREATE TABLE OBJETOS (
  OBJETO TEXT NOT NULL, ORDEN INTEGER NOT NULL, CAMPO TEXT, DES_CAS TEXT, DES_EUS TEXT,
  TIPO TEXT, OBLIGATORIO TEXT, VAL_DEF TEXT, NUM INTEGER, TAG TEXT, CONTADOR INTEGER,
  PARTIDA INTEGER, SUBPARTIDA TEXT, TIPO_DATO TEXT, DECIMALES INTEGER, TIPO_EXT TEXT,
  LON_EXT INTEGER, TIPO_SAL TEXT, LON_SAL INTEGER, ADMITE_NEG TEXT,
  CONTADOR_ALTERNATIVO INTEGER, MODALIDAD TEXT, VAR_XML TEXT);

INSERT INTO LISTA_ERRORES VALUES
 (1, 'Es obligatorio rellenar este dato', 'Datu hau bete behar da', 'GRAVE', 10),
 (2, 'El porcentaje es inferior al mínimo', 'Ehunekoa gutxienekoa baino txikiagoa da', 'GRAVE', 20),
 (3, 'Escriba los apellidos y el nombre', 'Idatzi abizenak eta izena', 'GRAVE', 30),
 (4, 'El porcentaje no puede superar 100', 'Ehunekoak ezin du 100 gainditu', 'GRAVE', 40),
 (5, 'El dato es más largo de lo que admite el campo', 'Datua eremuak onartzen duena baino luzeagoa da', 'GRAVE', 50),
 (7, 'El NIF no es correcto', 'IFZ ez da zuzena', 'GRAVE', 70),
 (8, 'El NIF no es de una persona física', 'IFZ ez da pertsona fisiko batena', 'GRAVE', 80),
 (9, 'Los datos bancarios no son correctos', 'Banku datuak ez dira zuzenak', 'GRAVE', 90),
 (16, 'El importe supera el máximo permitido', 'Zenbatekoak gehienekoa gainditzen du', 'GRAVE', 160),
 (18, 'La declaración no tiene importes', 'Aitorpenak ez du zenbatekorik', 'GRAVE', 180);

INSERT INTO MAESTRO_OBJETOS VALUES
 ('DECLARANTE', 'Declarante', 'Aitorlea', 1),
 ('DEC130', 'Declaración', 'Aitorpena', 2);

INSERT INTO OBJETOS (OBJETO, ORDEN, CAMPO, DES_CAS, DES_EUS, TIPO, OBLIGATORIO, VAL_DEF, NUM, TAG, CONTADOR,
                     PARTIDA, SUBPARTIDA, TIPO_DATO, DECIMALES, TIPO_EXT, LON_EXT, TIPO_SAL, LON_SAL, ADMITE_NEG,
                     CONTADOR_ALTERNATIVO, MODALIDAD, VAR_XML) VALUES
 ('DECLARANTE', 1, 'NIF', 'NIF del declarante', 'Aitorlearen IFZ', 'STR', 'S', '', 9, '', 1, 0, '', 'TEXTO', 0, 'A', 9, 'A', 9, 'N', 0, '', ''),
 ('DECLARANTE', 2, 'NOMBRE', 'Apellidos y nombre', 'Abizenak eta izena', 'STR', 'S', '', 40, '', 2, 0, '', 'TEXTO', 0, 'A', 40, 'A', 40, 'N', 0, '', ''),
 ('DECLARANTE', 3, 'ENTIDAD', 'Entidad', 'Entitatea', 'STR', 'N', '', 4, '', 3, 0, '', 'TEXTO', 0, 'A', 4, 'A', 4, 'N', 0, '', ''),
 ('DECLARANTE', 4, 'SUCURSAL', 'Sucursal', 'Sukurtsala', 'STR', 'N', '', 4, '', 4, 0, '', 'TEXTO', 0, 'A', 4, 'A', 4, 'N', 0, '', ''),
 ('DECLARANTE', 5, 'DC', 'Dígitos de control', 'Kontrol digituak', 'STR', 'N', '', 2, '', 5, 0, '', 'TEXTO', 0, 'A', 2, 'A', 2, 'N', 0, '', ''),
 ('DECLARANTE', 6, 'CUENTA', 'Número de cuenta', 'Kontu zenbakia', 'STR', 'N', '', 10, '', 6, 0, '', 'TEXTO', 0, 'A', 10, 'A', 10, 'N', 0, '', ''),
 ('DECLARANTE', 7, 'CODIBAN', 'IBAN', 'IBAN', 'STR', 'N', '', 24, '', 7, 0, '', 'TEXTO', 0, 'A', 24, 'A', 24, 'N', 0, '', ''),
 ('DEC130', 1, 'EJERCICIO', 'Ejercicio', 'Ekitaldia', 'LNG', 'S', '2015', 4, '', 11, 0, '', 'ENTERO', 0, 'N', 4, 'N', 4, 'N', 0, '', ''),
 ('DEC130', 2, 'PERIODO', 'Periodo', 'Aldia', 'STR', 'S', '', 2, '', 12, 0, '', 'TEXTO', 0, 'A', 2, 'A', 2, 'N', 0, '', ''),
 ('DEC130', 3, 'GP1_RENDIMIENTO', 'Rendimiento neto', 'Etekin garbia', 'CUR', 'N', '', 5, '', 13, 1, '', 'IMPORTE', 2, 'N', 5, 'N', 5, 'S', 0, '', ''),
 ('DEC130', 4, 'GP1_PORCENTAJE', 'Porcentaje', 'Ehunekoa', 'CUR', 'N', '5', 5, '%', 14, 0, '', 'PORCENTAJE', 2, 'N', 5, 'N', 5, 'N', 0, '', ''),
 ('DEC130', 5, 'GP1_IMPORTE_PF', 'Importe', 'Zenbatekoa', 'CUR', 'N', '', 8, 'PROTEGIDO', 15, 2, '', 'IMPORTE', 2, 'N', 8, 'N', 8, 'S', 0, '', ''),
 ('DEC130', 6, 'GP8_PORCENTAJE', 'Porcentaje del grupo 8', 'Ehunekoa 8', 'CUR', 'N', '0.25', 5, '%', 16, 0, '', 'PORCENTAJE', 2, 'N', 5, 'N', 5, 'N', 0, '', ''),
 ('DEC130', 7, 'GP10_TOTAL', 'Total', 'Guztira', 'CUR', 'N', '', 14, 'PROTEGIDO', 17, 28, '', 'IMPORTE', 2, 'N', 14, 'N', 14, 'S', 0, '', '');
