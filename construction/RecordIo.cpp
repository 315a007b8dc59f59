/*
 * Reads records field by field from the stream, and writes them by encoding into room taken from
 * the output in one step. The field order in each reader must match that of ForEachField, which
 * the writers follow, or a record would not come back as it was written.
 */
#include "RecordIo.h"

#include "BinaryInput.h"
#include "BinaryOutput.h"

// The && chain stops at the first field that cannot be read, so on a 0 the fields before it
// already hold new values.
int ReadRecord(BinaryInput& file, CObPunkt& p)
{
    return file.ReadInt32(p.x) && file.ReadInt32(p.y) && file.ReadInt32(p.i2) && file.ReadInt32(p.i3) &&
           file.ReadUInt32(p.block[0]) && file.ReadUInt32(p.block[1]) && file.ReadUInt32(p.block[2]) &&
           file.ReadUInt32(p.block[3]) && file.ReadByte(p.b0) && file.ReadByte(p.b1) && file.ReadByte(p.b2) &&
           file.ReadByte(p.b3) && file.ReadFloat(p.texX) && file.ReadFloat(p.texY) &&
           file.ReadBytes(p.tail, sizeof p.tail);
}

int ReadRecord(BinaryInput& file, CObFormat& f)
{
    return file.ReadUInt32(f.i0) && file.ReadUInt32(f.i1) && file.ReadUInt32(f.i2) && file.ReadDouble(f.d0) &&
           file.ReadDouble(f.d1) && file.ReadDouble(f.d2) && file.ReadFloat(f.f0) && file.ReadFloat(f.f1) &&
           file.ReadFloat(f.f2);
}

int ReadRecord(BinaryInput& file, LineRecord& l)
{
    return file.ReadInt32(l.i0) && file.ReadInt32(l.i1) && file.ReadInt32(l.i2) && file.ReadInt32(l.i3) &&
           file.ReadDouble(l.d);
}

int ReadRecord(BinaryInput& file, CObIndex& r)
{
    return file.ReadInt32(r.value) && file.ReadInt32(r.flag);
}

// The size passed to Extend must equal the sum of the fields, as EncodeRecord fills that many
// bytes without a check.
void WriteRecord(BinaryOutput& file, const CObPunkt& p) { EncodeRecord(file.Extend(kPointRecordSize), p); }

void WriteRecord(BinaryOutput& file, const CObFormat& f) { EncodeRecord(file.Extend(kFormatRecordSize), f); }

void WriteRecord(BinaryOutput& file, const LineRecord& l) { EncodeRecord(file.Extend(kLineRecordSize), l); }

void WriteRecord(BinaryOutput& file, const CObIndex& r) { EncodeRecord(file.Extend(kIndexRecordSize), r); }
