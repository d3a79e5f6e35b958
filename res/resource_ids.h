/*
 * Numeric ids shared between the program's code and its resources, grouped by the dialog, menu or
 * picture they belong to. Numbers repeat across groups (1029 is both kSuffixBox and
 * kJpegBestCompression, 1054 both kAboutButton and kJpegCancel), so an id names a control only
 * together with its dialog.
 */
#pragma once
// Ids of dialogs, controls, commands and pictures, as a resource header holds them.

namespace kolvane::ids {

// Dialog templates.
inline constexpr int kMainDialog = 129;
inline constexpr int kAboutDialog = 155;
inline constexpr int kOverwriteDialog = 159;
inline constexpr int kColourPopup = 228;
inline constexpr int kProgressDialog = 229;
inline constexpr int kJpegSettingsDialog = 236;

// Standard dialog results and buttons.
inline constexpr int kOk = 1;
inline constexpr int kCancel = 2;
inline constexpr int kYes = 6;
inline constexpr int kNo = 7;
inline constexpr int kNoToAll = 8;

// Main window (129).
inline constexpr int kResizeGroup = 1000;
// The main window's ids run from 1000 to 1104 with gaps, so a new control's number has to be
// checked against this whole group and against the dialogs below that reuse the same range.
inline constexpr int kRotateList = 1002;
inline constexpr int kRotateGroup = 1003;
inline constexpr int kResizeCheck = 1007;
inline constexpr int kWidthCheck = 1008;
inline constexpr int kHeightCheck = 1009;
inline constexpr int kWidthBox = 1010;
inline constexpr int kHeightBox = 1011;
// The three resize choices sit at 1012 to 1014, in the same order as ResizeGroup's DoNothing,
// DoCrop and DoStretch.
inline constexpr int kNothingRadio = 1012;
inline constexpr int kCropRadio = 1013;
inline constexpr int kStretchRadio = 1014;
inline constexpr int kAnchorList = 1015;
inline constexpr int kBorderCheck = 1016;
inline constexpr int kThreeDCheck = 1017;
inline constexpr int kColourButton = 1018;
inline constexpr int kBorderWidthBox = 1019;
inline constexpr int kHueSlider = 1021;
inline constexpr int kSaturationSlider = 1022;
inline constexpr int kLightnessSlider = 1023;
inline constexpr int kHueBox = 1024;
inline constexpr int kSaturationBox = 1025;
inline constexpr int kLightnessBox = 1026;
inline constexpr int kPrefixBox = 1027;
inline constexpr int kNameList = 1028;
inline constexpr int kSuffixBox = 1029;
inline constexpr int kFolderBox = 1030;
inline constexpr int kFileList = 1031;
inline constexpr int kBorderWidthLabel = 1033;
inline constexpr int kColourLabel = 1034;
inline constexpr int kBrowserArea = 1035;
inline constexpr int kViewDetails = 1037;
inline constexpr int kViewList = 1038;
inline constexpr int kViewSmallIcons = 1039;
inline constexpr int kViewLargeIcons = 1040;
inline constexpr int kFolderChooser = 1042;
inline constexpr int kPreviewBox = 1043;
inline constexpr int kHueLabel = 1044;
inline constexpr int kSaturationLabel = 1045;
inline constexpr int kLightnessLabel = 1046;
inline constexpr int kHelpButton = 1053;
inline constexpr int kAboutButton = 1054;
inline constexpr int kResetButton = 1056;
inline constexpr int kConvertButton = 1057;
inline constexpr int kSaveButton = 1058;
inline constexpr int kLoadButton = 1059;
inline constexpr int kJpegSettingsButton = 1060;
inline constexpr int kExploreFilesCheck = 1074;
inline constexpr int kUprightCheck = 1075;
inline constexpr int kKeepFoldersCheck = 1090;
inline constexpr int kIndexDigitsLabel = 1091;
inline constexpr int kIndexDigitsBox = 1092;
inline constexpr int kKeepDateCheck = 1093;
inline constexpr int kOutputFilesGroup = 1094;
inline constexpr int kBackgroundLabel = 1102;
inline constexpr int kBackgroundButton = 1103;
inline constexpr int kSharpenCheck = 1104;
// The main window's exit button carries the standard cancel id, 2.
inline constexpr int kExitButton = kCancel;

// Convert menu (206).
inline constexpr int kConvertMenu = 206;
// Menu commands take ids from 32772 up, well above every control id listed here.
inline constexpr int kCommandConvertSelection = 32772;
inline constexpr int kCommandConvertAll = 32773;
inline constexpr int kCommandConvertAllRecursively = 32774;

// Progress window (229).
inline constexpr int kProgressFrom = 1061;
inline constexpr int kProgressTo = 1062;
inline constexpr int kProgressBar = 1063;
inline constexpr int kProgressCancel = 1064;
inline constexpr int kProgressCount = 1065;  // "8 of 30"

// Overwrite dialog (159): its buttons end it with their ids.
inline constexpr int kOverwriteYes = 1;
// Each overwrite result equals a standard result: 1 is kOk, 6 kYes, 7 kNo, 8 kNoToAll and 2
// kCancel. So a result of 6 means yes to all here, and a plain yes comes back as 1.
inline constexpr int kOverwriteYesToAll = 6;
inline constexpr int kOverwriteNo = 7;
inline constexpr int kOverwriteNoToAll = 8;
inline constexpr int kOverwriteCancel = 2;
inline constexpr int kOverwriteIcon = 1167;
inline constexpr int kOverwritePath = 1169;

// About box (155).
inline constexpr int kAboutBanner = 1156;
inline constexpr int kAboutProgramName = 1157;
inline constexpr int kAboutPageLink = 1158;
inline constexpr int kAboutSupportLink = 1161;
// The one id in this group below 1000: it names a picture resource rather than a control.
inline constexpr int kAboutBannerPicture = 214;

// JPEG settings dialog (236).
inline constexpr int kJpegBestCompression = 1029;
inline constexpr int kJpegBestQuality = 1030;
inline constexpr int kJpegSmoothingLabel = 1031;
inline constexpr int kJpegSmoothingRange = 1032;
// 1054 and 1056 are also the main window's kAboutButton and kResetButton.
inline constexpr int kJpegCancel = 1054;
inline constexpr int kJpegResetAll = 1056;
inline constexpr int kJpegQualitySlider = 1067;
inline constexpr int kJpegQualityBox = 1068;
inline constexpr int kJpegOptimizeHuffman = 1069;
inline constexpr int kJpegSmoothingBox = 1071;
// This dialog's own OK is 1073, not the standard kOk of 1.
inline constexpr int kJpegOk = 1073;
inline constexpr int kJpegSizeLimitCheck = 1080;
inline constexpr int kJpegSizeLimitBox = 1081;  // kilobytes of 1000 bytes
inline constexpr int kJpegSizeLimitUnit = 1082;
inline constexpr int kJpegMetadataLabel = 1100;
inline constexpr int kJpegMetadataList = 1101;
inline constexpr int kJpegFormatLabel = 1110;
inline constexpr int kJpegFormatList = 1111;
inline constexpr int kJpegQualityRange = 1112;

}  // namespace kolvane::ids
