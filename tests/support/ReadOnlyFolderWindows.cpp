/*
 * Denies adding to and removing from a folder while the object lives, then puts the folder's own
 * access list back. The constructor saves the present list before it writes the new one, and the
 * destructor writes the saved list to the same path. Saved holds that list between the two, so
 * m_saved has to last until the destructor's call is done.
 */
#include "tests/support/ReadOnlyFolder.h"

#include <QDir>

#include <windows.h>

#include <aclapi.h>

#include <string>
#include <utility>

namespace
{

std::wstring NativePath(const QString& path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

} // namespace

struct ReadOnlyFolder::Saved {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    // Points into the block descriptor owns, so it is not freed on its own and is good only as
    // long as descriptor is.
    PACL list = nullptr;

    ~Saved() { LocalFree(descriptor); }
};

// Everyone may do all but add to the folder and remove from it; the denial comes first, so it wins.
ReadOnlyFolder::ReadOnlyFolder(QString folder)
    : m_folder(std::move(folder))
    , m_saved(std::make_unique<Saved>())
{
    std::wstring path = NativePath(m_folder);
    GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &m_saved->list,
        nullptr, &m_saved->descriptor);

    SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
    PSID everyone = nullptr;
    AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone);
    EXPLICIT_ACCESSW rules[2] {};
    rules[0].grfAccessPermissions = FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY | FILE_DELETE_CHILD;
    rules[0].grfAccessMode = DENY_ACCESS;
    rules[1].grfAccessPermissions = GENERIC_ALL;
    rules[1].grfAccessMode = GRANT_ACCESS;
    for (EXPLICIT_ACCESSW& rule : rules) {
        rule.grfInheritance = NO_INHERITANCE;
        rule.Trustee.TrusteeForm = TRUSTEE_IS_SID;
        rule.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
        rule.Trustee.ptstrName = static_cast<LPWSTR>(everyone);
    }
    PACL list = nullptr;
    // Without an old list to merge with, the result holds just the two rules; the protected flag
    // keeps the parent's inheritable entries out.
    if (SetEntriesInAclW(2, rules, nullptr, &list) == ERROR_SUCCESS)
        SetNamedSecurityInfoW(path.data(), SE_FILE_OBJECT,
            DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr, nullptr, list, nullptr);
    LocalFree(list);
    FreeSid(everyone);
}

ReadOnlyFolder::~ReadOnlyFolder()
{
    std::wstring path = NativePath(m_folder);
    SetNamedSecurityInfoW(
        path.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, m_saved->list, nullptr);
}
