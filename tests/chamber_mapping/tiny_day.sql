-- A tiny slaughter day on 05/03/2026 in the demo host schema, small enough to
-- count every row of the report by hand (see report_queries_test.cpp).
INSERT INTO EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, SIF, CIDADE, UF) VALUES
  (1, 'Frigorífico Um', '1234', 'Goiânia', 'GO'),
  (2, 'Frigorífico Dois', '5678', 'Cuiabá', 'MT'),
  (3, 'Frigorífico Três', '9999', 'Campo Grande', 'MS');
INSERT INTO PERMISSAO_EMPRESA VALUES (1, 1), (2, 1), (3, 0);

INSERT INTO LINHA_PRODUCAO (ID_LINHA_PRODUCAO, CODIGO_EMPRESA, DESCRICAO, TIPO_PROCESSO, ATIVA, SIF, LOCAL_PRODUCAO) VALUES
  (10, 1, 'Abate Bovinos', 'M', 1, NULL, NULL),
  (11, 1, 'Desossa', 'D', 1, NULL, NULL),
  (12, 1, 'Abate Antigo', 'M', 0, NULL, NULL),
  (20, 2, 'Abate Dois', 'M', 1, '777', 'Várzea Grande'),
  (30, 3, 'Abate Três', 'M', 1, NULL, NULL);

INSERT INTO PARAMETROS VALUES (1, 1, 0), (2, 0, 1);

INSERT INTO DESTINO_ABATE (ID_DESTINO_ABATE, SIGLA, DESCRICAO, TIPO_DESTINO, PRIORIDADE, LIMITE_PH, ATIVO) VALUES
  (1, 'UE', 'União Europeia', 'P', 1, 5.8, 1),
  (2, 'CHI', 'China', 'P', 2, 6, 1),
  (3, 'NAC', 'Mercado Interno', 'P', 3, NULL, 1),
  (4, 'EXP', 'Exportação Geral', 'E', 4, NULL, 1);

INSERT INTO MOTIVO_DESCLASSIFICACAO VALUES (11, 'HEM', 'Hematoma'), (12, 'CON', 'Contusão'), (13, 'ABS', 'Abscesso');

INSERT INTO PONTO_CONTROLE VALUES ('EV', 'Evisceração', 3, 1), ('CAM', 'Câmara', 8, 1);

INSERT INTO PECUARISTA (ID_PECUARISTA, NOME) VALUES (1, 'João Pereira');
INSERT INTO PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, ID_PECUARISTA, NOME) VALUES (1, 1, 'Fazenda Boa Vista');

INSERT INTO ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, ID_LINHA_PRODUCAO, NUMERO_ORDEM, DATA_COMPRA, ID_PECUARISTA, QUANTIDADE_ANIMAIS, RASTREADO) VALUES
  (100, 1, 10, 1, '2026-03-01 00:00:00', 1, 20, 1),
  (200, 2, 20, 1, '2026-03-01 00:00:00', 1, 20, 1);

-- Lot sequence 1 goes to UE, lot sequence 2 to CHI; lot 1002 is of the day before.
INSERT INTO LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, SEQUENCIA, DATA, ID_DESTINO_ABATE, ID_PECUARISTA, ID_PROPRIEDADE_RURAL, QUANTIDADE_ANIMAIS) VALUES
  (1000, 100, 1, '2026-03-05 00:00:00', 1, 1, 1, 10),
  (1001, 100, 2, '2026-03-05 00:00:00', 2, 1, 1, 10),
  (1002, 100, 3, '2026-03-04 00:00:00', 1, 1, 1, 10),
  (2000, 200, 1, '2026-03-05 00:00:00', 1, 1, 1, 10);

INSERT INTO DIA (ID_DIA, NUMERO_DIA, DESCLASSIFICADO) VALUES
  (1, '105000000000001', 0), (2, '105000000000002', 0), (3, '105000000000003', 1), (8, '105000000000008', 0);

-- Chambers: 1 and 2 chill chambers, 3 a tunnel, 4 an inactive chill chamber.
INSERT INTO CAMARA (ID_CAMARA, CODIGO_CAMARA, NUMERO_CAMARA, DESCRICAO, TIPO_CAMARA, ATIVO) VALUES
  (1, 101, 1, 'Câmara Um', 'C', 1),
  (2, 102, 2, 'Câmara Dois', 'C', 1),
  (3, 103, 3, 'Túnel', 'T', 1),
  (4, 104, 4, 'Câmara Quatro', 'C', 0);
INSERT INTO ALMOXARIFADO VALUES (1, 1, 'Resfriamento Um'), (2, 2, 'Resfriamento Dois');
INSERT INTO ENDERECO_ALMOXARIFADO (ID_ENDERECO_ALMOXARIFADO, CODIGO_ALMOXARIFADO, ID_CAMARA, DESCRICAO) VALUES
  (11, 1, 1, 'C1 trilho 1'), (12, 1, 1, 'C1 trilho 2'), (21, 1, 2, 'C2 trilho 1'),
  (31, 1, 3, 'T trilho 1'), (41, 1, 4, 'C4 trilho 1'), (51, 2, 1, 'C1 empresa dois');

-- Chamber 1 closed with maturation on the day; chamber 2 was opened only the
-- day before; 3 (tunnel) and 4 (inactive) were opened on the day.
INSERT INTO HISTORICO_ABERTURA_CAMARA (ID_HISTORICO_ABERTURA_CAMARA, ID_CAMARA, DATA_ABATE, DATA_ABERTURA_CAMARA, DATA_FECHAMENTO_CAMARA, MATURACAO) VALUES
  (1, 1, '2026-03-05 00:00:00', '2026-03-05 06:00:00', '2026-03-05 18:30:00', 1),
  (2, 2, '2026-03-04 00:00:00', '2026-03-04 06:00:00', NULL, 0),
  (3, 3, '2026-03-05 00:00:00', '2026-03-05 06:00:00', NULL, 0),
  (4, 4, '2026-03-05 00:00:00', '2026-03-05 06:00:00', NULL, 0);

-- One typification per half; the first half of carcass 3 went to rendering.
INSERT INTO TIPIFICACAO_GADO (ID_TIPIFICACAO_GADO, BANDA, GRAXARIA, MOTIVO_DESCLASSIFICACAO) VALUES
  (101, 'A', 0, NULL), (102, 'B', 0, NULL),
  (201, 'A', 0, NULL), (202, 'B', 0, NULL),
  (301, 'A', 1, 'GRAX'), (302, 'B', 0, NULL),
  (401, 'A', 0, NULL), (402, 'B', 0, NULL),
  (501, 'A', 0, NULL), (502, 'B', 0, NULL),
  (601, 'A', 0, NULL), (602, 'B', 0, NULL),
  (701, 'A', 0, NULL), (702, 'B', 0, NULL),
  (801, 'A', 0, NULL), (802, 'B', 0, NULL),
  (901, 'A', 0, NULL), (902, 'B', 0, NULL);

-- Carcasses of line 10 on the day:
--   1: both halves in chamber 1, lot 1 (UE)
--   2: half A in chamber 1 with chamber destination CHI, half B in chamber 2 with final destination NAC
--   3: half A in chamber 2, half B without an address of its own, lot 2 (CHI), result NR
--   4: tunnel; 7: inactive chamber; 8: both halves in chamber 1, lot 1;
--   9: both halves in chamber 1, lot 2, no result and no DIA
--   5: the day before; 6: another company's line.
INSERT INTO REGISTRO_ABATE (ID_REGISTRO_ABATE, CODIGO_EMPRESA, ID_LOTE_ABATE, DATA_ABATE, SEQUENCIA_ABATE, NUMERO_BRINCO, ID_DIA,
                            RESULTADO_CLASSIFICACAO, MOTIVO_DESCLASSIFICACAO, ID_TIPIFICACAO, ID_ENDERECO_ALMOXARIFADO,
                            PROCEDENCIA_CLASSFINAL, PROCEDENCIA_CAMARA, ID_TIPIFICACAO_B, ID_ENDERECO_ALMOXARIFADO_B,
                            PROCEDENCIA_CLASSFINAL_B, PROCEDENCIA_CAMARA_B) VALUES
  (1, 1, 1000, '2026-03-05 00:00:00', 1, 'BR1', 1, 'EX', NULL,  101, 11, NULL, NULL, 102, 12,   NULL, NULL),
  (2, 1, 1000, '2026-03-05 00:00:00', 2, 'BR2', 2, 'EX', NULL,  201, 11, NULL, 2,    202, 21,   3,    NULL),
  (3, 1, 1001, '2026-03-05 00:00:00', 3, 'BR3', 3, 'NR', 'HEM', 301, 21, NULL, NULL, 302, NULL, NULL, NULL),
  (4, 1, 1001, '2026-03-05 00:00:00', 4, 'BR4', NULL, 'EX', NULL, 401, 31, NULL, NULL, 402, 31, NULL, NULL),
  (5, 1, 1002, '2026-03-04 00:00:00', 5, 'BR5', NULL, 'EX', NULL, 501, 11, NULL, NULL, 502, 11, NULL, NULL),
  (6, 2, 2000, '2026-03-05 00:00:00', 1, 'BR6', NULL, 'EX', NULL, 601, 51, NULL, NULL, 602, 51, NULL, NULL),
  (7, 1, 1000, '2026-03-05 00:00:00', 6, 'BR7', NULL, 'EX', NULL, 701, 41, NULL, NULL, 702, 41, NULL, NULL),
  (8, 1, 1000, '2026-03-05 00:00:00', 7, 'BR8', 8, 'EX', NULL,  801, 11, NULL, NULL, 802, 11,   NULL, NULL),
  (9, 1, 1001, '2026-03-05 00:00:00', 8, 'BR9', NULL, NULL, NULL, 901, 11, NULL, NULL, 902, 11, NULL, NULL);

-- Destinations each half conforms to.
INSERT INTO DESTINO_ABATE_CONFORME VALUES
  (1, 'A', 1), (1, 'A', 2), (1, 'B', 1),
  (2, 'A', 2);

-- Anomaly history:
--   carcass 1, half A, at the chamber (late point, not a non-conformity): code 11
--   carcass 2, whole carcass, at the chamber: code 12
--   carcass 2, half B, NR at a point missing from the line's view (counts as early)
--   carcass 3, half A, NR at evisceration
--   carcass 8, whole carcass, NE at evisceration
INSERT INTO HISTORICO_ANOMALIA (ID_HISTORICO_ANOMALIA, ID_REGISTRO_ABATE, PONTO_CONTROLE, BANDA, CODIGO_ANOMALIA, RESULTADO_CLASSIFICACAO) VALUES
  (1, 1, 'CAM', 'A',  11, 'NR'),
  (2, 2, 'CAM', 'AB', 12, 'OK'),
  (3, 2, 'ZZ',  'B',  13, 'NR'),
  (4, 3, 'EV',  'A',  11, 'NR'),
  (5, 8, 'EV',  'AB', 12, 'NE');
