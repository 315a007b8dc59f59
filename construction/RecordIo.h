#pragma once

#include "Records.h"

class BinaryInput;
class BinaryOutput;

// One record each, field by field, with no framing before or after it.
//
//   CObPunkt (48)   0 x  4 y  8 i2  12 i3  16 block[4]  32 b0 b1 b2 b3
//                   36 texX  40 texY  44 tail[4]
//   CObFormat (48)  0 i0  4 i1  8 i2  12 d0  20 d1  28 d2  36 f0  40 f1  44 f2
//   LineRecord (24) 0 i0  4 i1  8 i2  12 i3  16 d
//   CObIndex (8)    0 value  4 flag
//
// A read yields 1 only when every byte of the record was there.

int ReadRecord(BinaryInput& file, CObPunkt& point);
int ReadRecord(BinaryInput& file, CObFormat& format);
int ReadRecord(BinaryInput& file, LineRecord& line);
int ReadRecord(BinaryInput& file, CObIndex& index);

void WriteRecord(BinaryOutput& file, const CObPunkt& point);
void WriteRecord(BinaryOutput& file, const CObFormat& format);
void WriteRecord(BinaryOutput& file, const LineRecord& line);
void WriteRecord(BinaryOutput& file, const CObIndex& index);
