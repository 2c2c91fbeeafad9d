-- Definitions database of the main program: the rows.

INSERT INTO MAESTRO_OBJETOS (OBJETO, DES_CAS, DES_EUS, ORDEN) VALUES
  ('DECLARANTE', 'Declarante', 'Aitorpena egiten duena', 1),
  ('DEC130', 'Declaración modelo 130', '130 ereduko aitorpena', 2);

-- Codes in their text order are the periods' order.
INSERT INTO LISTA_PERIODOS (CODIGO, TXTCAS, TXTEUS) VALUES
  ('1T', 'Primer trimestre', 'Lehen hiruhilekoa'),
  ('2T', 'Segundo trimestre', 'Bigarren hiruhilekoa'),
  ('3T', 'Tercer trimestre', 'Hirugarren hiruhilekoa'),
  ('4T', 'Cuarto trimestre', 'Laugarren hiruhilekoa');

INSERT INTO LISTA_MESES (CODIGO, TXT_CAS, TXT_EUS) VALUES
  ('01', 'Enero', 'Urtarrila'),
  ('02', 'Febrero', 'Otsaila'),
  ('03', 'Marzo', 'Martxoa'),
  ('04', 'Abril', 'Apirila'),
  ('05', 'Mayo', 'Maiatza'),
  ('06', 'Junio', 'Ekaina'),
  ('07', 'Julio', 'Uztaila'),
  ('08', 'Agosto', 'Abuztua'),
  ('09', 'Septiembre', 'Iraila'),
  ('10', 'Octubre', 'Urria'),
  ('11', 'Noviembre', 'Azaroa'),
  ('12', 'Diciembre', 'Abendua');
