/*
 * Checks that LT_BIND_FORM_COMPONENTS sets each pointer member to the component of the same name
 * and class on a form. The fixture builds the form by hand, and Bind then runs the macro over its
 * three members. A component that cannot be bound raises EComponentError.
 */
#include "platform/rtl/form_component.h"

#include <gtest/gtest.h>

namespace {

class TButtonPart : public TComponent {
public:
    using TComponent::TComponent;
};

class TEditPart : public TComponent {
public:
    using TComponent::TComponent;
};

// A form as its resource left it, and the members a window binds to its components.
struct TFormFixture {
    TComponent Form{nullptr};
    TButtonPart* BStart = nullptr;
    TButtonPart* BStop = nullptr;
    TEditPart* EName = nullptr;

    template <class T> T* Add(const char* Name)
    {
        // The form owns the component, and the members stay null until Bind runs.
        auto* component = new T(&Form);
        component->SetName(QString::fromLatin1(Name));
        return component;
    }

    void Bind()
    {
        // The resource name serves only as the prefix of error messages here.
        const TFormComponentBinder form(&Form, QStringLiteral("test.form"));
        LT_BIND_FORM_COMPONENTS(form, BStart, BStop, EName);
    }
};

TEST(FormComponentBinder, BindsEachMemberToTheComponentOfItsOwnName)
{
    TFormFixture f;
    // Added in another order than bound, so a member cannot get its neighbour's component.
    auto* name = f.Add<TEditPart>("EName");
    auto* stop = f.Add<TButtonPart>("BStop");
    auto* start = f.Add<TButtonPart>("BStart");
    f.Add<TEditPart>("EOther");

    f.Bind();

    EXPECT_EQ(f.BStart, start);
    EXPECT_EQ(f.BStop, stop);
    EXPECT_EQ(f.EName, name);
}

TEST(FormComponentBinder, AMissingOrMistypedComponentIsAnErrorNamingResourceAndComponent)
{
    struct TCase {
        const char* What;
        const char* StartName;
        const char* StopName;
        // When false, EName is added as a button: the name is found but the class is wrong, and
        // the error is the same as for a missing component.
        bool NameIsAnEdit;
        QString Error;
    };
    const TCase cases[] = {
        {"first missing", "BBegin", "BStop", true, QStringLiteral("test.form: BStart is missing")},
        {"later missing", "BStart", "BHalt", true, QStringLiteral("test.form: BStop is missing")},
        {"last of another class", "BStart", "BStop", false,
         QStringLiteral("test.form: EName is missing")},
    };
    for (const TCase& c : cases) {
        // A fresh form for each case, so components and members left by the previous one cannot
        // satisfy this one.
        TFormFixture f;
        f.Add<TButtonPart>(c.StartName);
        f.Add<TButtonPart>(c.StopName);
        if (c.NameIsAnEdit)
            f.Add<TEditPart>("EName");
        else
            f.Add<TButtonPart>("EName");

        try {
            f.Bind();
            ADD_FAILURE() << c.What << ": no error";
        } catch (const EComponentError& e) {
            EXPECT_EQ(e.Message(), c.Error) << c.What;
        }
    }
}

} // namespace
