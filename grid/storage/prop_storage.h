#pragma once
// TPropStorageEh: a non-visual component on a window that keeps chosen properties of the window
// and of its components (its placement, the widths of grid columns) from one run of the program
// to the next. It loads them when the window is shown and saves them when the window may close
// or is destroyed, through its storage manager. Load errors are silent (the window shows with
// what was applied); save errors are shown and the window still closes.
#include "grid/storage/property_names.h"
#include "platform/forms/form.h"

#include <memory>

class TPropReaderEh;
class TPropStorageManagerEh;
class TPropWriterEh;

using TWriteCustomPropsEventEh = std::function<void(TObject* Sender, TPropWriterEh* Writer)>;
using TReadPropEventEh = std::function<void(TObject* Sender, TPropReaderEh* Reader,
                                            const QString& PropName, bool& Processed)>;

class TPropStorageEh : public TComponent {
    LT_DECLARE_CLASS(TPropStorageEh)
public:
    explicit TPropStorageEh(TComponent* AOwner);
    ~TPropStorageEh() override;

    bool GetActive() const { return FActive; }
    void SetActive(bool Value) { FActive = Value; }
    const QString& GetSection() const { return FSection; }
    void SetSection(const QString& Value) { FSection = Value; }
    // The section the values are kept under: Section, or one made from the owner (a form's
    // class name; a control's form class name and its name...).
    QString SectionName() const;
    TPropStorageManagerEh* GetStorageManager() const { return FStorageManager; }
    void SetStorageManager(TPropStorageManagerEh* Value);
    TPropertyNamesEh* GetStoredProps() const { return FStoredProps.get(); }
    // Copies the paths.
    void SetStoredProps(TPropertyNamesEh* Value);

    void LoadStoredProps();
    void SaveStoredProps();

    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

    TNotifyEvent FAfterLoadProps;
    TNotifyEvent FAfterSaveProps;
    TNotifyEvent FBeforeLoadProps;
    TNotifyEvent FBeforeSaveProps;
    TWriteCustomPropsEventEh FOnWriteCustomProps;
    TReadPropEventEh FOnReadProp;

private:
    bool IsDesigning() const { return GetComponentState().Contains(csDesigning); }
    void HookForm(TCustomForm* Form);
    void UnhookForm(TCustomForm* Form);
    void FormShow(TObject* Sender);
    void FormCloseQuery(TObject* Sender, bool& CanClose);
    void FormDestroy(TObject* Sender);
    void ShowSaveError();

    bool FActive = true;
    QString FSection;
    TPropStorageManagerEh* FStorageManager = nullptr;
    std::unique_ptr<TPropertyNamesEh> FStoredProps;
    TCustomForm* FHookedForm = nullptr;
    TNotifyEvent FSavedOnShow;
    TCloseQueryEvent FSavedOnCloseQuery;
    TNotifyEvent FSavedOnDestroy;
    bool FSaved = false;
};
