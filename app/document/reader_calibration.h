#pragma once

class CQLM2_AnalyzerDoc;
class FynFileAccessRaw;

// Gives the raw reader the calibration of every channel record of the document, which stands
// for the file's own on every read. False when the reader refuses it.
bool SetReaderCalibration(FynFileAccessRaw& file, const CQLM2_AnalyzerDoc& doc);
