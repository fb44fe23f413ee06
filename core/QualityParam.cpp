/*
 * Copies all five quality texts from other, field by field.
 */
#include "QualityParam.h"

void QualityParam::CopyFrom(QualityParam* other)
{
    videoSize = other->videoSize;
    videoBitrate = other->videoBitrate;
    audioBitrate = other->audioBitrate;
    audioRate = other->audioRate;
    audioChannel = other->audioChannel;
}
