#pragma once

#include "6-envelope/EnvelopeTypeFile.h"

#include <QImage>
#include <QString>

// The envelope types an office makes itself (信封类型管理): rows of the same
// tables as the six standard types (Qel_ZuziZozoList, its page row and item
// rows), the picture in the page row's FBackPicData, so a backup, a restore
// and the copy to a server carry them. The standard types can be copied but
// are never changed here. Each call returns what happened and the Chinese
// text to show when it failed.
namespace EnvelopeTypeStore {

constexpr double kMinSideMm = 50;
constexpr double kMaxSideMm = 500;
constexpr int kMaxNameLength = 30;

struct Result
{
    bool ok = false;
    int postId = 0; // the type made, for create and copy
    QString message;
};

// What still uses a type, asked before it is deleted.
struct Use
{
    int savedEnvelopes = 0; // history rows; they stay and keep showing the type's name
    int senderProfiles = 0; // deleted with the type
    bool inUse() const { return savedEnvelopes > 0 || senderProfiles > 0; }
};

bool isStandard(int postId);

// A new type of the size with the standard items placed for it, no picture.
Result create(const QString& name, double widthMm, double heightMm);
// A copy of any type, its items, size, feed, offsets and picture.
Result copy(int fromPostId, const QString& name);
Result rename(int postId, const QString& name);
Result setSize(int postId, double widthMm, double heightMm);
Result setFeed(int postId, int fangXiang); // 1 横向打印, 2 纵向打印
// The clerk's file through EnvelopePicture; stored bytes unchanged on failure.
Result setPicture(int postId, const QString& path);
Result setPictureBytes(int postId, const QByteArray& bytes);
Result clearPicture(int postId);
Use use(int postId, QString* error = nullptr);
// Deletes the type, its layout and its sender profiles in one transaction.
Result remove(int postId);

// A type as it goes into a type file (导出类型): its name, size, feed,
// picture (a standard type's file too) and items. Empty name on error.
EnvelopeTypeFile::Content exported(int postId, QString* error = nullptr);
// A read type file as a new own type (导入类型), under the given name (the
// file's when empty). Its picture is checked as a clerk's picture is.
Result import(const EnvelopeTypeFile::Content& content, const QString& name = QString());

// The type's stored picture bytes (empty for none or a standard type).
QByteArray pictureBytes(int postId, QString* error = nullptr);
// The picture a window shows under the type: the stored one, the standard
// type's file, or a blank of the type's size; scaled to the size at
// pixelsPerMm.
QImage picture(int postId, double pixelsPerMm, QString* error = nullptr);

} // namespace EnvelopeTypeStore
