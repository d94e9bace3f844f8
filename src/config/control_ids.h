// SPDX-License-Identifier: MIT
// The numbers of the program's resources and of the dialogs' controls.
#pragma once

// Gives the dialog templates and the dialog procedures one set of numbers, so that the control a
// template creates is the one a handler recognises. Most ids are only compared for equality, but
// the view modes are computed from theirs and the radio groups are passed as first-to-last ranges.
// The names matter as well: config_dialog.cpp forms them by putting "id" before the control name
// in the settings list.
constexpr int configDialogId = 2003;
constexpr int aboutDialogId = 2004;
constexpr int saverNameStringId = 1;
constexpr int saverIconId = 100;

// The configuration dialog.
constexpr int idPriorityTrackbar = 1015;
constexpr int idAbout = 1016;
constexpr int idDefaults = 1024;
constexpr int idExplode1 = 1025;
constexpr int idExplode2 = 1026;
constexpr int idPriorityLabel = 1028;
constexpr int idEnableTrails = 1029;
constexpr int idRotX1 = 1030;
constexpr int idRotX0 = 1031;
constexpr int idRotY1 = 1032;
constexpr int idRotY0 = 1033;
constexpr int idRotZ1 = 1034;
constexpr int idRotZ0 = 1035;
constexpr int idZoom1 = 1036;
constexpr int idZoom0 = 1037;
constexpr int idEnableMovement = 1038;
constexpr int idXDivisions = 1039;
constexpr int idYDivisions = 1040;
constexpr int idLinearFiltering = 1041;
constexpr int idAmplitude = 1042;
constexpr int idFrequency1 = 1043;
constexpr int idFrequency2 = 1044;
constexpr int idOffsetX = 1045;
constexpr int idOffsetY = 1046;
constexpr int idSizeX = 1047;
constexpr int idSizeY = 1048;
// The ids do not follow the sizes: 512 is 1050 and 256 is 1051. Pair them through the SizeButton
// tables, and keep the whole group between idWidth128 and idWidth2048, the range given to
// CheckRadioButton.
constexpr int idWidth128 = 1049;
constexpr int idWidth512 = 1050;
constexpr int idWidth256 = 1051;
constexpr int idWidth1024 = 1052;
constexpr int idWidth2048 = 1054;
constexpr int idHeight128 = 1055;
constexpr int idHeight512 = 1056;
constexpr int idHeight256 = 1057;
constexpr int idHeight1024 = 1058;
constexpr int idHeight2048 = 1059;
// These four must stay consecutive and in mode order, because Mode is the id less idModeExplode:
// idModeWave2 gives 1062 - 1060 = 2.
constexpr int idModeExplode = 1060;
constexpr int idModeWave1 = 1061;
constexpr int idModeWave2 = 1062;
constexpr int idModeWave3 = 1063;
constexpr int idExplode4 = 1064;
constexpr int idWave1 = 1065;
constexpr int idWave2 = 1066;
constexpr int idWave3 = 1067;
constexpr int idWave4 = 1068;
constexpr int idRecall1 = 1069;
constexpr int idSave2 = 1070;
constexpr int idChildren = 1071;
constexpr int idExplode3 = 1072;
constexpr int idRecall2 = 1073;
constexpr int idSave3 = 1074;
constexpr int idRecall3 = 1075;
constexpr int idSave4 = 1076;
constexpr int idRecall4 = 1077;
constexpr int idSave1 = 1079;
constexpr int idSmoothShading = 1080;

// The About dialog.
constexpr int idMailLink = 1019;
constexpr int idWebLink = 1020;
constexpr int idCreditLine = 1084;
constexpr int idVersionText = 1085;
