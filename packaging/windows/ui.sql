-- What wixl cannot write into the package, one statement a line, run by build-msi after the
-- tables of ui/ are imported. build-msi fills in @UPGRADE_CODE@, @VERSION@, @SYSTEM_DIR@ and
-- @SCR_VERSION@.

-- A rebuild of this same version replaces the installed one too: the upper bound is
-- inclusive (256 + 512). Keys cannot be updated, so the row is written again.
DELETE FROM `Upgrade` WHERE `ActionProperty` = 'OLDERFOUND'
INSERT INTO `Upgrade` (`UpgradeCode`, `VersionMin`, `VersionMax`, `Attributes`, `ActionProperty`) VALUES ('{@UPGRADE_CODE@}', '0.0.0', '@VERSION@', 768, 'OLDERFOUND')

-- The saver choice only when asked for (SETASSAVER), and permanent (16; 4: a registry value
-- is its key path): the uninstall must not undo a choice that is the user's from then on.
UPDATE `Component` SET `Condition` = 'SETASSAVER = "1"', `Attributes` = 20 WHERE `Component` = 'CurrentSaver'
-- The elevated part of the install sees the check box's property only when it is listed here.
UPDATE `Property` SET `Value` = 'OLDERFOUND;NEWERFOUND;SETASSAVER' WHERE `Property` = 'SecureCustomProperties'

-- The saver's file version, read from the file, so that Windows compares it with what is
-- installed as it does for any program file.
UPDATE `File` SET `Version` = '@SCR_VERSION@' WHERE `File` = 'OrbeliaScr'

-- The final page opens the Screen Saver settings without waiting for them, and a failure to
-- open them does not fail the install (34: a program in a folder; 64 + 128: asynchronous,
-- exit code ignored).
INSERT INTO `CustomAction` (`Action`, `Type`, `Source`, `Target`) VALUES ('OpenScreenSaverSettings', 226, '@SYSTEM_DIR@', '"[@SYSTEM_DIR@]control.exe" desk.cpl,,@screensaver')

-- The pages, between costing (1000) and the install itself (1300): the first page on a
-- first install, the repair-or-remove page when this package is installed already, the
-- progress page; and the three ends (-1 done, -2 cancelled, -3 failed).
INSERT INTO `InstallUISequence` (`Action`, `Condition`, `Sequence`) VALUES ('WelcomeDlg', 'NOT Installed', 1297)
INSERT INTO `InstallUISequence` (`Action`, `Condition`, `Sequence`) VALUES ('MaintenanceDlg', 'Installed AND NOT REMOVE AND NOT REINSTALL', 1298)
INSERT INTO `InstallUISequence` (`Action`, `Sequence`) VALUES ('ProgressDlg', 1299)
INSERT INTO `InstallUISequence` (`Action`, `Sequence`) VALUES ('ExitDlg', -1)
INSERT INTO `InstallUISequence` (`Action`, `Sequence`) VALUES ('UserExitDlg', -2)
INSERT INTO `InstallUISequence` (`Action`, `Sequence`) VALUES ('FatalErrorDlg', -3)
