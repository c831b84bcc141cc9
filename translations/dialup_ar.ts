<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar">
<context>
    <name>DialupUIPlugin</name>
    <message>
        <source>IDS_AUTODIAL_ON_START</source>
        <translation>الاتصال تلقائيًا عند البدء</translation>
    </message>
    <message>
        <source>IDS_AUTO_MODE</source>
        <translation>تلقائي</translation>
    </message>
    <message>
        <source>IDS_AVAILABLE_NETWORK_COUNT</source>
        <translation>%d شبكات Wi-Fi متاحة</translation>
    </message>
    <message>
        <source>IDS_BREAKLINE_REDIAL</source>
        <translation>إعادة الاتصال بعد الفشل أو الانقطاع</translation>
    </message>
    <message>
        <source>IDS_BTN_FACEBOOK</source>
        <translation>صفحة فيسبوك</translation>
    </message>
    <message>
        <source>IDS_BTN_TWITTER</source>
        <translation>صفحة تويتر</translation>
    </message>
    <message>
        <source>IDS_BTN_CONNECTMSGDLG_REDIAL</source>
        <translation>اتصل ثانية</translation>
    </message>
    <message>
        <source>IDS_BTN_WIFI_CANCEL</source>
        <translation>إلغاء</translation>
    </message>
    <message>
        <source>IDS_CONNECTAPN_NAME_TITLE</source>
        <translation>اسم المستخدم وكلمة المرور</translation>
    </message>
    <message>
        <source>IDS_DIALUPUI_CONNECT</source>
        <translation>اتصال</translation>
    </message>
    <message>
        <source>IDS_DIALUPUI_DISCONNECT</source>
        <translation>قطع الاتصال</translation>
    </message>
    <message>
        <source>IDS_DIALUPUI_NOTREADY_PIN</source>
        <translation>بطاقة SIM مقفلة. أدخل رمز PIN ثم اتصل مرة أخرى.</translation>
    </message>
    <message>
        <source>IDS_DIALUPUI_NOTREADY_PUK</source>
        <translation>بطاقة SIM محظورة. افتحها برمز PUK ثم اتصل مرة أخرى.</translation>
    </message>
    <message>
        <source>IDS_DIALUPUI_NOTREADY_RADIO</source>
        <translation>المودم مطفأ أو معطل. شغّله ثم اتصل مرة أخرى.</translation>
    </message>
    <message>
        <source>IDS_DIALUPUI_LINE_LOST_RECONNECTING</source>
        <translation>انقطع الاتصال. جارٍ إعادة الاتصال (%1 من %2)…</translation>
    </message>
    <message>
        <source>IDS_DIALUPUI_LINE_LOST_RECONNECTING_UNLIMITED</source>
        <translation>انقطع الاتصال. جارٍ إعادة الاتصال (%1، بلا حد)…</translation>
    </message>
    <message>
        <source>IDS_DIALUPUI_AUTH_PROFILE</source>
        <translation>ملف الاتصال: %1</translation>
    </message>
    <message>
        <source>IDS_DIALUPUI_REDIAL_COUNT_NAME</source>
        <translation>عدد محاولات إعادة الاتصال</translation>
    </message>
    <message>
        <source>IDS_DIALUPUI_REDIAL_COUNT_DESC</source>
        <translation>عدد مرات إعادة الاتصال بعد فشل الاتصال أو انقطاعه</translation>
    </message>
    <message>
        <source>IDS_DIALUPUI_REDIAL_TIME_NAME</source>
        <translation>الثواني بين محاولات إعادة الاتصال</translation>
    </message>
    <message>
        <source>IDS_DIALUPUI_REDIAL_TIME_DESC</source>
        <translation>عدد الثواني قبل كل محاولة لإعادة الاتصال</translation>
    </message>
    <message>
        <source>IDS_DIALUPUI_NO_BROWSER</source>
        <translation>تعذّر على أي متصفح فتح %1. افتح هذا العنوان في متصفح من اختيارك.</translation>
    </message>
    <message>
        <source>IDS_DIALUPUI_REDIAL_ATTEMPT</source>
        <translation>إعادة الاتصال %1 من %2</translation>
    </message>
    <message>
        <source>IDS_DIALUPUI_REDIAL_ATTEMPT_UNLIMITED</source>
        <translation>إعادة الاتصال %1 (بلا حد)</translation>
    </message>
    <message>
        <source>IDS_DIALUPUI_REDIAL_WAIT</source>
        <translation>إعادة الاتصال %1 من %2 بعد %3 ث</translation>
    </message>
    <message>
        <source>IDS_DIALUPUI_REDIAL_WAIT_UNLIMITED</source>
        <translation>إعادة الاتصال %1 (بلا حد) بعد %2 ث</translation>
    </message>
    <message>
        <source>IDS_DIALUPUI_NOTREADY_NETWORK</source>
        <translation>المودم غير مسجل في شبكة بعد. حاول مرة أخرى بعد قليل.</translation>
    </message>
    <message>
        <source>IDS_DIALUPUI_NOTREADY</source>
        <translation>المودم غير جاهز بعد. حاول مرة أخرى بعد قليل.</translation>
    </message>
    <message>
        <source>IDS_DIALUPUI_PROMPT</source>
        <translation>مدير الاتصال</translation>
    </message>
    <message>
        <source>IDS_DIALUPUI_SEAMLESS_SWTICHING</source>
        <translation>جارٍ التبديل إلى الوضع اليدوي...</translation>
    </message>
    <message>
        <source>IDS_DIALUPUI_SETTING</source>
        <translation>الإعدادات</translation>
    </message>
    <message>
        <source>IDS_DIALUPUI_SWITCHTO_DIALUP</source>
        <translation>يوجد اتصال آخر نشط. هل تريد قطعه والتبديل؟</translation>
    </message>
    <message>
        <source>IDS_LINKNET_OPTION</source>
        <translation>الاتصال عند البدء</translation>
    </message>
    <message>
        <source>IDS_MANUAL_MODE</source>
        <translation>يدوي</translation>
    </message>
    <message>
        <source>IDS_MSG_DIAPUP_CONNECT</source>
        <translation>جارٍ الاتصال بـ %...</translation>
    </message>
    <message>
        <source>IDS_MSG_DIAPUP_DEFAULTPROFILENULL</source>
        <translation>لا يوجد ملف اتصال. أنشئ ملفًا في الإعدادات.</translation>
    </message>
    <message>
        <source>IDS_NET_TIPS_CANCELCONNECT</source>
        <translation>جارٍ إلغاء الاتصال...</translation>
    </message>
    <message>
        <source>IDS_NET_TIPS_DISCONNECT</source>
        <translation>جارٍ قطع الاتصال...</translation>
    </message>
    <message>
        <source>IDS_NO_NETWORK_FORCONNECT</source>
        <translation>لا توجد شبكة متاحة للاتصال.</translation>
    </message>
    <message>
        <source>IDS_OK</source>
        <translation>موافق</translation>
    </message>
    <message>
        <source>IDS_OTHERS</source>
        <translation>شبكات أخرى...</translation>
    </message>
    <message>
        <source>IDS_PASSWORD</source>
        <translation>كلمة المرور:</translation>
    </message>
    <message>
        <source>IDS_WIFI_NETWORK_LIST</source>
        <translation>شبكة Wi-Fi</translation>
    </message>
    <message>
        <source>IDS_PROFILE_LIST</source>
        <translation>ملف الاتصال</translation>
    </message>
    <message>
        <source>IDS_REDIAL</source>
        <translation>بلا حدود</translation>
    </message>
    <message>
        <source>IDS_REDIAL_COUNT</source>
        <translation>المحاولات:</translation>
    </message>
    <message>
        <source>IDS_REDIAL_OPTION</source>
        <translation>إعادة الاتصال</translation>
    </message>
    <message>
        <source>IDS_REDIAL_TIME</source>
        <translation>الفاصل (ثوانٍ):</translation>
    </message>
    <message>
        <source>IDS_REMEMBER_MY_PASSWORD</source>
        <translation>تذكر كلمة المرور</translation>
    </message>
    <message>
        <source>IDS_ROAM</source>
        <translation>أثناء التجوال أيضًا</translation>
    </message>
    <message>
        <source>IDS_ROAM_DIALUP</source>
        <translation>أنت في وضع التجوال وقد يكلف الاتصال أكثر. هل تريد الاتصال؟</translation>
    </message>
    <message>
        <source>IDS_SETTING_NAME</source>
        <translation>الاتصال الهاتفي</translation>
    </message>
    <message>
        <source>IDS_STATIC_DIALUPGPRS</source>
        <translation>الملف:</translation>
    </message>
    <message>
        <source>IDS_STATIC_FACEBOOK</source>
        <translation>https://www.facebook.com/</translation>
    </message>
    <message>
        <source>IDS_STATIC_LINKCOMMENT</source>
        <translation>تابعنا:</translation>
    </message>
    <message>
        <source>IDS_STATIC_TWITTER</source>
        <translation>https://twitter.com/</translation>
    </message>
    <message>
        <source>IDS_SWITCHTO_DIALUP_FOR_MMS</source>
        <translation>شبكة Wi-Fi في الوضع التلقائي. انتقل إلى الوضع اليدوي لإرسال الرسائل المتعددة الوسائط أو استلامها.</translation>
    </message>
    <message>
        <source>IDS_TITLE_CONNECTMSGDLG</source>
        <translation>الاتصال</translation>
    </message>
    <message>
        <source>IDS_USERNAME_AND_PWD_LEN_PROMPT</source>
        <translation>يجب ألا يتجاوز اسم المستخدم وكلمة المرور 48 حرفًا لكل منهما.</translation>
    </message>
    <message>
        <source>IDS_USER_NAME</source>
        <translation>اسم المستخدم:</translation>
    </message>
    <message>
        <source>7523</source>
        <translation>متصل</translation>
    </message>
    <message>
        <source>7524</source>
        <translation>غير متصل</translation>
    </message>
    <message>
        <source>7528</source>
        <translation>لم يتم العثور على جهاز. أدخل المودم وحاول مرة أخرى.</translation>
    </message>
    <message>
        <source>7536</source>
        <translation>فشل الاتصال.</translation>
    </message>
    <message>
        <source>7600</source>
        <translation>لا يتوفر أي مودم.</translation>
    </message>
    <message>
        <source>7601</source>
        <translation>أُزيل المودم.</translation>
    </message>
    <message>
        <source>7602</source>
        <translation>توقف NetworkManager.</translation>
    </message>
    <message>
        <source>7603</source>
        <translation>توقفت خدمة المودم (ModemManager)</translation>
    </message>
    <message>
        <source>7604</source>
        <translation>انقطع الاتصال بناقل النظام</translation>
    </message>
    <message>
        <source>7605</source>
        <translation>لم يُجب NetworkManager.</translation>
    </message>
    <message>
        <source>7606</source>
        <translation>لم يُجب ModemManager.</translation>
    </message>
    <message>
        <source>7607</source>
        <translation>لم يُجب المودم.</translation>
    </message>
    <message>
        <source>7608</source>
        <translation>رفضت الشبكة اسم نقطة الوصول (APN). تحقق من اسم نقطة الوصول في ملف التعريف.</translation>
    </message>
    <message>
        <source>7609</source>
        <translation>لا يزال المودم ينهي الاتصال الأخير في الخلفية.</translation>
    </message>
    <message>
        <source>7610</source>
        <translation>في انتظار أن ينهي المودم الاتصال الأخير…</translation>
    </message>
    <message>
        <source>7611</source>
        <translation>في انتظار أن يصبح المودم جاهزًا…</translation>
    </message>
    <message>
        <source>7612</source>
        <translation>تم الاتصال بالشبكة، لكن لا شيء يهيئ اتصال هذا الحاسوب: استخدم NetworkManager</translation>
    </message>
    <message>
        <source>7613</source>
        <translation>تعذر إنشاء الوصلة مع المودم (فشل PPP).</translation>
    </message>
    <message>
        <source>7614</source>
        <translation>لا توجد بطاقة SIM.</translation>
    </message>
    <message>
        <source>7615</source>
        <translation>تحتاج بطاقة SIM إلى رمز PIN.</translation>
    </message>
    <message>
        <source>7616</source>
        <translation>بطاقة SIM مقفلة وتحتاج إلى رمز PUK.</translation>
    </message>
    <message>
        <source>7617</source>
        <translation>لا يمكن استخدام بطاقة SIM.</translation>
    </message>
    <message>
        <source>7618</source>
        <translation>رمز PIN لبطاقة SIM غير صحيح.</translation>
    </message>
    <message>
        <source>7619</source>
        <translation>رفضت الشبكة التسجيل.</translation>
    </message>
    <message>
        <source>7620</source>
        <translation>لا توجد شبكة محمول في النطاق.</translation>
    </message>
    <message>
        <source>7621</source>
        <translation>تعذر على المودم التسجيل في شبكة.</translation>
    </message>
    <message>
        <source>7622</source>
        <translation>رفضت الشبكة اسم المستخدم أو كلمة المرور.</translation>
    </message>
    <message>
        <source>7623</source>
        <translation>اسم المستخدم أو كلمة المرور مفقود.</translation>
    </message>
    <message>
        <source>7624</source>
        <translation>لم يتم الحصول على عنوان IP من الشبكة.</translation>
    </message>
    <message>
        <source>7625</source>
        <translation>المودم مشغول.</translation>
    </message>
    <message>
        <source>7626</source>
        <translation>لم يجد المودم إشارة حاملة.</translation>
    </message>
    <message>
        <source>7627</source>
        <translation>لم يجد المودم نغمة الطلب.</translation>
    </message>
    <message>
        <source>7628</source>
        <translation>تعذرت تهيئة المودم.</translation>
    </message>
    <message>
        <source>7629</source>
        <translation>تعطل المودم.</translation>
    </message>
    <message>
        <source>7630</source>
        <translation>تعذرت تهيئة الاتصال.</translation>
    </message>
    <message>
        <source>7631</source>
        <translation>أُزيل الاتصال.</translation>
    </message>
    <message>
        <source>7632</source>
        <translation>أُنهي الاتصال بناءً على طلب.</translation>
    </message>
    <message>
        <source>7633</source>
        <translation>النظام على وشك السكون.</translation>
    </message>
    <message>
        <source>7634</source>
        <translation>رفضت الشبكة الاتصال.</translation>
    </message>
    <message>
        <source>7635</source>
        <translation>تعذر على المودم الاتصال بالشبكة.</translation>
    </message>
    <message>
        <source>7636</source>
        <translation>ModemManager لا يعمل.</translation>
    </message>
    <message>
        <source>7637</source>
        <translation>التجوال غير مسموح به على هذه الشبكة.</translation>
    </message>
    <message>
        <source>7638</source>
        <translation>البرنامج الثابت للمودم مفقود.</translation>
    </message>
    <message>
        <source>7639</source>
        <translation>انتهت مهلة الاتصال.</translation>
    </message>
    <message>
        <source>7640</source>
        <translation>توقفت خدمة الاتصال.</translation>
    </message>
    <message>
        <source>7641</source>
        <translation>أعطى NetworkManager إجابة لا يمكن استخدامها.</translation>
    </message>
    <message>
        <source>7642</source>
        <translation>أعطى ModemManager إجابة لا يمكن استخدامها.</translation>
    </message>
    <message>
        <source>7643</source>
        <translation>تعذر إنهاء الاتصال.</translation>
    </message>
    <message>
        <source>7644</source>
        <translation>لم يصبح المودم جاهزًا في الوقت المحدد.</translation>
    </message>
    <message>
        <source>7645</source>
        <translation>لم تعد البيانات تمر عبر الاتصال، لذا أُنهي.</translation>
    </message>
    <message>
        <source>7650</source>
        <translation>جارٍ تحضير المودم</translation>
    </message>
    <message>
        <source>7651</source>
        <translation>جارٍ الاتصال بالشبكة</translation>
    </message>
    <message>
        <source>7652</source>
        <translation>في انتظار اسم المستخدم وكلمة المرور</translation>
    </message>
    <message>
        <source>7653</source>
        <translation>جارٍ الحصول على عنوان IP</translation>
    </message>
    <message>
        <source>7654</source>
        <translation>جارٍ التحقق من الاتصال</translation>
    </message>
    <message>
        <source>7655</source>
        <translation>جارٍ تشغيل المودم</translation>
    </message>
    <message>
        <source>7656</source>
        <translation>جارٍ البحث عن شبكة</translation>
    </message>
    <message>
        <source>7657</source>
        <translation>تم التسجيل في الشبكة</translation>
    </message>
    <message>
        <source>7701</source>
        <translation>جارٍ الطلب…</translation>
    </message>
    <message>
        <source>7702</source>
        <translation>جارٍ التسجيل في الشبكة…</translation>
    </message>
    <message>
        <source>7703</source>
        <translation>جارٍ التحقق من الهوية…</translation>
    </message>
    <message>
        <source>7704</source>
        <translation>رمز PIN لبطاقة SIM مطلوب: أدخل رمز PIN للبطاقة ثم اتصل من جديد.</translation>
    </message>
    <message>
        <source>7705</source>
        <translation>بطاقة SIM مقفلة: يلزم رمز PUK من المشغّل.</translation>
    </message>
</context>
<context>
    <name>WLANPlugin</name>
    <message>
        <source>IDS_MESSAGEBOX_PROMPT</source>
        <translation>Wi-Fi</translation>
    </message>
    <message>
        <source>IDS_WIFI_DEVICE_DETECT</source>
        <translation>لا توجد شبكة Wi-Fi متاحة.</translation>
    </message>
</context>
<context>
    <name>Host</name>
    <message>
        <source>IDS_OK</source>
        <translation>موافق</translation>
    </message>
    <message>
        <source>IDS_YES</source>
        <translation>نعم</translation>
    </message>
    <message>
        <source>IDS_NO</source>
        <translation>لا</translation>
    </message>
    <message>
        <source>IDS_FRAME_TITLE</source>
        <translation>النطاق العريض المحمول</translation>
    </message>
    <message>
        <source>IDS_FRAME_ABOUT</source>
        <translation>واجهة تجريبية لمكوّن الاتصال الهاتفي، تعمل على مودم محاكى.</translation>
    </message>
    <message>
        <source>IDS_FRAME_PROFILES_UNUSABLE</source>
        <translation>لا يمكن استخدام ملف ملفات التعريف %1 (%2). يحتاج الاتصال إلى ملف تعريف: انقل الملف أو أصلحه، ثم أعد التشغيل.</translation>
    </message>
    <message>
        <source>IDS_FRAME_SETTINGS_UNUSABLE</source>
        <translation>لا يمكن استخدام ملف الإعدادات %1 (%2). يبدأ البرنامج بالإعدادات الافتراضية ويترك الملف كما هو؛ لن تُحفظ التغييرات التي تجريها الآن.</translation>
    </message>
    <message>
        <source>IDS_FRAME_SESSIONS_UNUSABLE</source>
        <translation>لا يمكن استخدام سجل الجلسات %1 (%2). يُترك الملف كما هو، ولن تُسجَّل فيه الاتصالات المنتهية.</translation>
    </message>
    <message>
        <source>IDS_FRAME_MENU_FILE</source>
        <translation>&amp;الملف</translation>
    </message>
    <message>
        <source>IDS_FRAME_MENU_SETTINGS</source>
        <translation>&amp;إعدادات...</translation>
    </message>
    <message>
        <source>IDS_FRAME_MENU_PROFILES</source>
        <translation>ملفات &amp;التعريف...</translation>
    </message>
    <message>
        <source>IDS_FRAME_MENU_QUIT</source>
        <translation>خر&amp;وج</translation>
    </message>
    <message>
        <source>IDS_FRAME_MENU_MODEM</source>
        <translation>المو&amp;دم</translation>
    </message>
    <message>
        <source>IDS_FRAME_MODEM_DEVICE</source>
        <translation>الجهاز موصول</translation>
    </message>
    <message>
        <source>IDS_FRAME_MODEM_SIM</source>
        <translation>حالة بطاقة SIM</translation>
    </message>
    <message>
        <source>IDS_FRAME_MODEM_SIGNAL</source>
        <translation>مستوى الإشارة</translation>
    </message>
    <message>
        <source>IDS_FRAME_MODEM_ROAMING</source>
        <translation>تجوال</translation>
    </message>
    <message>
        <source>IDS_FRAME_MODEM_SERVICE</source>
        <translation>حالة الخدمة</translation>
    </message>
    <message>
        <source>IDS_FRAME_MODEM_NEXT_DIAL</source>
        <translation>الاتصال التالي</translation>
    </message>
    <message>
        <source>IDS_FRAME_DIAL_OK</source>
        <translation>ينجح</translation>
    </message>
    <message>
        <source>IDS_FRAME_DIAL_FAIL</source>
        <translation>يفشل</translation>
    </message>
    <message>
        <source>IDS_FRAME_DIAL_FAIL_7528</source>
        <translation>يفشل: لا يوجد جهاز</translation>
    </message>
    <message>
        <source>IDS_FRAME_DIAL_HANG</source>
        <translation>يتوقف حتى الإلغاء</translation>
    </message>
    <message>
        <source>IDS_FRAME_MODEM_DROP</source>
        <translation>قطع الاتصال</translation>
    </message>
    <message>
        <source>IDS_FRAME_MODEM_NDIS</source>
        <translation>وضع الاتصال NDIS</translation>
    </message>
    <message>
        <source>IDS_FRAME_MODEM_CALL</source>
        <translation>مكالمة صوتية جارية</translation>
    </message>
    <message>
        <source>IDS_FRAME_MODEM_DIAGNOSIS</source>
        <translation>أداة التشخيص تتولى "لا يوجد جهاز"</translation>
    </message>
    <message>
        <source>IDS_FRAME_WIFI_MODE</source>
        <translation>وضع Wi-Fi</translation>
    </message>
    <message>
        <source>IDS_FRAME_WIFI_AUTOMATIC</source>
        <translation>تلقائي</translation>
    </message>
    <message>
        <source>IDS_FRAME_WIFI_MANUAL</source>
        <translation>يدوي</translation>
    </message>
    <message>
        <source>IDS_FRAME_MENU_LANGUAGE</source>
        <translation>اللغا&amp;ت</translation>
    </message>
    <message>
        <source>IDS_FRAME_MENU_HELP</source>
        <translation>مساعد&amp;ة</translation>
    </message>
    <message>
        <source>IDS_FRAME_MENU_ABOUT</source>
        <translation>حو&amp;ل</translation>
    </message>
    <message>
        <source>IDS_FRAME_SIGNAL</source>
        <translation>الإشارة</translation>
    </message>
    <message>
        <source>IDS_FRAME_ROAMING</source>
        <translation>تجوال</translation>
    </message>
    <message>
        <source>IDS_FRAME_HOME_NETWORK</source>
        <translation>الشبكة المحلية</translation>
    </message>
    <message>
        <source>IDS_FRAME_ASK_ROAMING</source>
        <translation>اسأل قبل الاتصال أثناء التجوال</translation>
    </message>
    <message>
        <source>IDS_FRAME_MMS_CONNECT</source>
        <translation>اتصال لرسائل الوسائط</translation>
    </message>
    <message>
        <source>IDS_FRAME_DIAGNOSIS_TITLE</source>
        <translation>تشخيص الاتصال</translation>
    </message>
    <message>
        <source>IDS_FRAME_DIAGNOSIS_NO_DEVICE</source>
        <translation>لم يتم العثور على مودم. صِل المودم وانتظر حتى يثبت ضوؤه، ثم اتصل مرة أخرى.</translation>
    </message>
    <message>
        <source>IDS_FRAME_DIAGNOSIS_OTHER</source>
        <translation>تعذّر إجراء الاتصال. تحقق من المودم وملف التعريف، ثم اتصل مرة أخرى.</translation>
    </message>
    <message>
        <source>IDS_FRAME_SETTINGS_TITLE</source>
        <translation>الإعدادات</translation>
    </message>
    <message>
        <source>IDS_FRAME_CANCEL</source>
        <translation>إلغاء</translation>
    </message>
    <message>
        <source>IDS_FRAME_PAGE_PROFILES</source>
        <translation>ملفات التعريف</translation>
    </message>
    <message>
        <source>IDS_FRAME_PAGE_WIFI</source>
        <translation>Wi-Fi</translation>
    </message>
    <message>
        <source>IDS_FRAME_PAGE_WIFI_TEXT</source>
        <translation>تتذكر شبكة Wi-Fi المحاكاة ثلاث شبكات. اختر الوضع التلقائي أو اليدوي من قائمة المودم.</translation>
    </message>
    <message>
        <source>IDS_FRAME_PROFILE_NEW</source>
        <translation>جديد</translation>
    </message>
    <message>
        <source>IDS_FRAME_PROFILE_DELETE</source>
        <translation>حذف</translation>
    </message>
    <message>
        <source>IDS_FRAME_PROFILE_NAME</source>
        <translation>الاسم</translation>
    </message>
    <message>
        <source>IDS_FRAME_PROFILE_APN</source>
        <translation>نقطة الوصول</translation>
    </message>
    <message>
        <source>IDS_FRAME_PROFILE_NUMBER</source>
        <translation>الرقم</translation>
    </message>
    <message>
        <source>IDS_FRAME_PROFILE_USER</source>
        <translation>اسم المستخدم</translation>
    </message>
    <message>
        <source>IDS_FRAME_PROFILE_PASSWORD</source>
        <translation>كلمة المرور</translation>
    </message>
    <message>
        <source>IDS_FRAME_PROFILE_PROMPT</source>
        <translation>اطلب اسم المستخدم وكلمة المرور</translation>
    </message>
    <message>
        <source>IDS_FRAME_PROFILE_REMEMBER</source>
        <translation>تذكر كلمة المرور</translation>
    </message>
    <message>
        <source>IDS_FRAME_PROFILE_METERED</source>
        <translation>اتصال محدود الاستهلاك</translation>
    </message>
    <message>
        <source>IDS_FRAME_PROFILE_METERED_TIP</source>
        <translation>حركة البيانات على هذا الاتصال محسوبة أو محدودة: تؤجّل البرامج الأخرى التنزيلات والتحديثات الكبيرة أثناء استخدامه.</translation>
    </message>
    <message>
        <source>IDS_FRAME_PROFILE_FROM_PROVIDER</source>
        <translation>اسم المستخدم وكلمة المرور هما القيمتان العامتان الافتراضيتان لـ %1 من قاعدة بيانات المزوّدين؛ تُحفظان مع ملف التعريف.</translation>
    </message>
    <message>
        <source>IDS_FRAME_PROFILE_DEFAULT_TIP</source>
        <translation>الاتصال بملف تعريف يجعله الافتراضي: الافتراضي هو آخر ملف تعريف اتصلت به.</translation>
    </message>
    <message>
        <source>IDS_FRAME_PROFILE_DEFAULT</source>
        <translation>الافتراضي — آخر ملف تعريف اتصلت به</translation>
    </message>
    <message>
        <source>IDS_FRAME_PROFILE_SAVE</source>
        <translation>حفظ ملف التعريف</translation>
    </message>
    <message>
        <source>IDS_FRAME_NO_DEVICE</source>
        <translation>لا يوجد جهاز</translation>
    </message>
    <message>
        <source>IDS_FRAME_NOTICE_NO_DEVICE</source>
        <translation>لم يُعثر على مودم. صِل مودمًا للاتصال.</translation>
    </message>
    <message>
        <source>IDS_FRAME_NO_SYSTEM_BUS</source>
        <translation>لا يوجد ناقل النظام</translation>
    </message>
    <message>
        <source>IDS_FRAME_MM_NOT_RUNNING</source>
        <translation>ModemManager لا يعمل</translation>
    </message>
    <message>
        <source>IDS_FRAME_NM_NOT_RUNNING</source>
        <translation>NetworkManager لا يعمل</translation>
    </message>
    <message>
        <source>IDS_FRAME_NOTICE_NO_SYSTEM_BUS</source>
        <translation>لا يوجد ناقل النظام: تعذّر الوصول إلى خدمة المودم. سجّل الدخول إلى جلسة سطح مكتب، أو ثبّت خادم D-Bus للنظام وشغّله (apt install dbus؛ systemctl start dbus). لتجربة البرنامج دون مودم: مودم &gt; استخدام المودم المحاكى.</translation>
    </message>
    <message>
        <source>IDS_FRAME_NOTICE_MM_NOT_RUNNING</source>
        <translation>ModemManager لا يعمل، لذا لا يمكن استخدام أي مودم. ثبّت حزمة modemmanager إن لم تكن مثبّتة (apt install modemmanager) وشغّله (systemctl start ModemManager)؛ يُعثر على المودم حين يعمل.</translation>
    </message>
    <message>
        <source>IDS_FRAME_NOTICE_NM_NOT_RUNNING</source>
        <translation>NetworkManager لا يعمل، لذا لا يمكن استخدام أي مودم. ثبّت حزمتي network-manager و modemmanager إن لم تكونا مثبّتتين، وشغّله (systemctl start NetworkManager)؛ يُعثر على المودم حين يعمل.</translation>
    </message>
    <message>
        <source>IDS_FRAME_NOTICE_KEYRING_WAIT</source>
        <translation>تُقرأ كلمات المرور المحفوظة من حلقة مفاتيح سطح المكتب. ينتظر الاتصال حتى تُعرف.</translation>
    </message>
    <message>
        <source>IDS_FRAME_MM_WAITING</source>
        <translation>في انتظار ModemManager…</translation>
    </message>
    <message>
        <source>IDS_FRAME_NM_WAITING</source>
        <translation>في انتظار NetworkManager…</translation>
    </message>
    <message>
        <source>IDS_FRAME_NOTICE_MM_WAITING</source>
        <translation>في انتظار ModemManager… إنه يعمل لكنه لم يُجب بعد؛ يظهر المودم حالما يُجيب.</translation>
    </message>
    <message>
        <source>IDS_FRAME_NOTICE_NM_WAITING</source>
        <translation>في انتظار NetworkManager… إنه يعمل لكنه لم يُجب بعد؛ يظهر المودم حالما يُجيب.</translation>
    </message>
    <message>
        <source>IDS_FRAME_AUTO_WAITING</source>
        <translation>جارٍ البحث عن خدمة المودم…</translation>
    </message>
    <message>
        <source>IDS_FRAME_NOTICE_AUTO_WAITING</source>
        <translation>جارٍ البحث عن خدمة المودم (NetworkManager أو ModemManager)… يظهر المودم حالما تُجيب.</translation>
    </message>
    <message>
        <source>IDS_FRAME_NO_DAEMON</source>
        <translation>لا توجد خدمة مودم</translation>
    </message>
    <message>
        <source>IDS_FRAME_NOTICE_NO_DAEMON</source>
        <translation>لا يعمل NetworkManager ولا ModemManager، لذا لا يمكن استخدام أي مودم. ثبّت NetworkManager وشغّله (apt install network-manager modemmanager)؛ يُعثر على المودم حالما يعمل. لتجربة البرنامج دون مودم: مودم &gt; استخدام المودم المحاكى.</translation>
    </message>
    <message>
        <source>IDS_FRAME_NOTICE_CALL</source>
        <translation>مكالمة صوتية تستخدم المودم، لذا لم يبدأ اتصال البيانات. أنهِ المكالمة ثم اتصل مجددًا.</translation>
    </message>
    <message>
        <source>IDS_FRAME_LINE_CONNECTED</source>
        <translation>متصل: %1</translation>
    </message>
    <message>
        <source>IDS_FRAME_LINE_CONNECTING</source>
        <translation>جارٍ الاتصال…</translation>
    </message>
    <message>
        <source>IDS_FRAME_LINE_DISCONNECTING</source>
        <translation>جارٍ قطع الاتصال…</translation>
    </message>
    <message>
        <source>IDS_FRAME_LINE_DISCONNECTED</source>
        <translation>غير متصل</translation>
    </message>
    <message>
        <source>IDS_FRAME_DURATION</source>
        <translation>المدة %1</translation>
    </message>
    <message>
        <source>IDS_FRAME_STALL</source>
        <translation>متصل، لكن لا تمر أي بيانات (منذ %1)</translation>
    </message>
    <message>
        <source>IDS_FRAME_HISTORY_STALL</source>
        <translation>لا بيانات</translation>
    </message>
    <message>
        <source>IDS_FRAME_HISTORY_STALLS</source>
        <translation>%1 من الجلسات المعروضة انتهت لأنه لم تمر أي بيانات.</translation>
    </message>
    <message>
        <source>IDS_FRAME_VOLUME</source>
        <translation>هذا الاتصال: المستلَم %1، المرسَل %2</translation>
    </message>
    <message>
        <source>IDS_FRAME_SIM</source>
        <translation>الشريحة: %1</translation>
    </message>
    <message>
        <source>IDS_FRAME_SIM_UNKNOWN</source>
        <translation>غير معروفة</translation>
    </message>
    <message>
        <source>IDS_FRAME_SIM_ABSENT</source>
        <translation>لا توجد شريحة</translation>
    </message>
    <message>
        <source>IDS_FRAME_SIM_PIN</source>
        <translation>يلزم رمز PIN</translation>
    </message>
    <message>
        <source>IDS_FRAME_SIM_PUK</source>
        <translation>يلزم رمز PUK</translation>
    </message>
    <message>
        <source>IDS_FRAME_SIM_INVALID</source>
        <translation>غير صالحة</translation>
    </message>
    <message>
        <source>IDS_FRAME_SIM_READY</source>
        <translation>جاهزة</translation>
    </message>
    <message>
        <source>IDS_FRAME_SERVICE</source>
        <translation>الشبكة: %1</translation>
    </message>
    <message>
        <source>IDS_FRAME_SERVICE_NONE</source>
        <translation>لا توجد خدمة</translation>
    </message>
    <message>
        <source>IDS_FRAME_SERVICE_LIMITED</source>
        <translation>خدمة محدودة</translation>
    </message>
    <message>
        <source>IDS_FRAME_SERVICE_VALID</source>
        <translation>الخدمة متاحة</translation>
    </message>
    <message>
        <source>IDS_FRAME_SERVICE_UNKNOWN</source>
        <translation>غير معروفة</translation>
    </message>
    <message>
        <source>IDS_FRAME_PROVIDER_TITLE</source>
        <translation>اختيار المزوّد</translation>
    </message>
    <message>
        <source>IDS_FRAME_PROVIDER_LOADING</source>
        <translation>جارٍ قراءة قاعدة بيانات المزوّدين…</translation>
    </message>
    <message>
        <source>IDS_FRAME_PROVIDER_UNUSABLE</source>
        <translation>لا يمكن استخدام قاعدة بيانات المزوّدين (%1). أدخل نقطة الوصول يدويًا.</translation>
    </message>
    <message>
        <source>IDS_FRAME_PROVIDER_FROM_SIM</source>
        <translation>اختير من شريحتك. تحقق منه ثم اضغط موافق.</translation>
    </message>
    <message>
        <source>IDS_FRAME_PROVIDER_CHOOSE</source>
        <translation>اختر بلدك ومزوّدك.</translation>
    </message>
    <message>
        <source>IDS_FRAME_PROVIDER_COUNTRY</source>
        <translation>البلد:</translation>
    </message>
    <message>
        <source>IDS_FRAME_PROVIDER_NAME</source>
        <translation>المزوّد:</translation>
    </message>
    <message>
        <source>IDS_FRAME_PROVIDER_APN</source>
        <translation>نقطة الوصول:</translation>
    </message>
    <message>
        <source>IDS_FRAME_PROFILE_PROVIDER</source>
        <translation>اختيار المزوّد…</translation>
    </message>
    <message>
        <source>IDS_FRAME_PROFILE_ROW_DEFAULT</source>
        <translation>%1 (الافتراضي)</translation>
    </message>
    <message>
        <source>IDS_FRAME_PROFILE_DELETE_ASK</source>
        <translation>هل تريد حذف ملف التعريف "%1"؟</translation>
    </message>
    <message>
        <source>IDS_FRAME_MENU_HISTORY</source>
        <translation>سجل الاتصالا&amp;ت…</translation>
    </message>
    <message>
        <source>IDS_FRAME_HISTORY_CHART</source>
        <translation>حجم البيانات لكل جلسة</translation>
    </message>
    <message>
        <source>IDS_FRAME_HISTORY_NO_PLOT</source>
        <translation>لا يمكن عرض الرسم البياني: %1</translation>
    </message>
    <message>
        <source>IDS_FRAME_SETTING_PAGES</source>
        <translation>صفحات الإعدادات</translation>
    </message>
    <message>
        <source>IDS_FRAME_HISTORY_TITLE</source>
        <translation>سجل الاتصالات</translation>
    </message>
    <message>
        <source>IDS_FRAME_HISTORY_SUCCESSFUL</source>
        <translation>الاتصالات الناجحة:</translation>
    </message>
    <message>
        <source>IDS_FRAME_HISTORY_FAILED</source>
        <translation>الاتصالات الفاشلة:</translation>
    </message>
    <message>
        <source>IDS_FRAME_HISTORY_DURATION</source>
        <translation>إجمالي مدة الاتصال:</translation>
    </message>
    <message>
        <source>IDS_FRAME_HISTORY_VOLUME</source>
        <translation>حجم البيانات:</translation>
    </message>
    <message>
        <source>IDS_FRAME_HISTORY_SINCE</source>
        <translation>مسجّل منذ:</translation>
    </message>
    <message>
        <source>IDS_FRAME_HISTORY_MB</source>
        <translation>%1 ميغابايت مستلمة، %2 ميغابايت مرسلة</translation>
    </message>
    <message>
        <source>IDS_FRAME_HISTORY_PROBLEM</source>
        <translation>لا يمكن استخدام ملف الإحصاءات: %1</translation>
    </message>
    <message>
        <source>IDS_FRAME_HISTORY_SESSIONS_PROBLEM</source>
        <translation>لا يمكن قراءة سجل الجلسات: %1.</translation>
    </message>
    <message>
        <source>IDS_FRAME_HISTORY_SKIPPED</source>
        <translation>تم تخطي %1 من أسطر سجل الجلسات لأنها ليست جلسات.</translation>
    </message>
    <message>
        <source>IDS_FRAME_HISTORY_DOWN</source>
        <translation>المستلَم</translation>
    </message>
    <message>
        <source>IDS_FRAME_HISTORY_UP</source>
        <translation>المرسَل</translation>
    </message>
    <message>
        <source>IDS_FRAME_HISTORY_PLOT</source>
        <translation>حجم البيانات في الجلسات الأخيرة</translation>
    </message>
    <message>
        <source>IDS_FRAME_HISTORY_NO_SESSIONS</source>
        <translation>لم تُسجَّل أي جلسة بعد</translation>
    </message>
    <message>
        <source>IDS_FRAME_PAGE_ALLOWANCE</source>
        <translation>حصة البيانات</translation>
    </message>
    <message>
        <source>IDS_FRAME_ALLOWANCE_ENABLE</source>
        <translation>مراقبة حصة البيانات</translation>
    </message>
    <message>
        <source>IDS_FRAME_ALLOWANCE_AMOUNT</source>
        <translation>الحصة لكل فترة</translation>
    </message>
    <message>
        <source>IDS_FRAME_ALLOWANCE_PERIOD</source>
        <translation>الفترة</translation>
    </message>
    <message>
        <source>IDS_FRAME_ALLOWANCE_MONTHLY</source>
        <translation>شهريًا، بدءًا من اليوم</translation>
    </message>
    <message>
        <source>IDS_FRAME_ALLOWANCE_EVERY</source>
        <translation>كل عدد من الأيام:</translation>
    </message>
    <message>
        <source>IDS_FRAME_ALLOWANCE_FROM</source>
        <translation>من</translation>
    </message>
    <message>
        <source>IDS_FRAME_ALLOWANCE_WARN</source>
        <translation>التنبيه عند استهلاك</translation>
    </message>
    <message>
        <source>IDS_FRAME_ALLOWANCE_DISCONNECT</source>
        <translation>قطع الاتصال عند نفاد الحصة</translation>
    </message>
    <message>
        <source>IDS_FRAME_ALLOWANCE_USED</source>
        <translation>حصة البيانات: استُهلك %1 من %2، %3</translation>
    </message>
    <message>
        <source>IDS_FRAME_ALLOWANCE_USED_UP</source>
        <translation>نفدت حصة البيانات: %1 من %2، %3</translation>
    </message>
    <message>
        <source>IDS_FRAME_ALLOWANCE_DAYS_LEFT</source>
        <translation>الأيام المتبقية: %1</translation>
    </message>
    <message>
        <source>IDS_FRAME_ALLOWANCE_DAY_LEFT</source>
        <translation>يوم واحد متبقٍ</translation>
    </message>
    <message>
        <source>IDS_FRAME_ALLOWANCE_ROAMING</source>
        <translation>(منها %1 أثناء التجوال)</translation>
    </message>
    <message>
        <source>IDS_FRAME_ALLOWANCE_PERIOD_DATES</source>
        <translation>هذه الفترة: من %1 إلى %2</translation>
    </message>
    <message>
        <source>IDS_FRAME_ALLOWANCE_WARN_TITLE</source>
        <translation>حصة البيانات على وشك النفاد</translation>
    </message>
    <message>
        <source>IDS_FRAME_ALLOWANCE_WARN_TEXT</source>
        <translation>استُهلك %1٪ من حصة البيانات: %2 من %3.</translation>
    </message>
    <message>
        <source>IDS_FRAME_ALLOWANCE_LIMIT_TITLE</source>
        <translation>نفدت حصة البيانات</translation>
    </message>
    <message>
        <source>IDS_FRAME_ALLOWANCE_LIMIT_TEXT</source>
        <translation>نفدت حصة البيانات البالغة %1 لهذه الفترة.</translation>
    </message>
    <message>
        <source>IDS_FRAME_ALLOWANCE_LIMIT_DISCONNECTED</source>
        <translation>نفدت حصة البيانات البالغة %1 لهذه الفترة. أُنهي الاتصال.</translation>
    </message>
    <message>
        <source>IDS_FRAME_ALLOWANCE_ASK</source>
        <translation>نفدت حصة البيانات البالغة %1 لهذه الفترة (استُهلك %2). هل تريد الاتصال رغم ذلك؟</translation>
    </message>
    <message>
        <source>IDS_FRAME_HISTORY_ALLOWANCE</source>
        <translation>حصة البيانات</translation>
    </message>
    <message>
        <source>IDS_FRAME_HISTORY_ALLOWANCE_SHARE</source>
        <translation>حصة البيانات: استُهلك %1٪</translation>
    </message>
    <message>
        <source>IDS_FRAME_OPERATOR</source>
        <translation>المشغّل: %1</translation>
    </message>
    <message>
        <source>IDS_FRAME_QUIT_CONNECTED</source>
        <translation>أنت متصل. هل تريد قطع الاتصال والخروج؟</translation>
    </message>
    <message>
        <source>IDS_FRAME_QUIT_DISCONNECT</source>
        <translation>قطع الاتصال والخر&amp;وج</translation>
    </message>
    <message>
        <source>IDS_FRAME_QUIT_STAY</source>
        <translation>&amp;البقاء متصلاً</translation>
    </message>
    <message>
        <source>IDS_FRAME_QUIT_DONT_ASK</source>
        <translation>لا تسأل مرة أخرى</translation>
    </message>
    <message>
        <source>IDS_FRAME_OPERATOR_SIMULATED</source>
        <translation>المشغّل: %1 (مودم محاكى)</translation>
    </message>
    <message>
        <source>IDS_FRAME_SIMULATED_NOTICE</source>
        <translation>مودم محاكى: لا يُطلب أي رقم ولا يُنشأ اتصال حقيقي. القائمة مودم &gt; استخدام المودم المحاكى تعيد المودم الحقيقي.</translation>
    </message>
    <message>
        <source>IDS_FRAME_TITLE_SIMULATED</source>
        <translation>%1 — مودم محاكى</translation>
    </message>
    <message>
        <source>IDS_FRAME_MODEM_USE_SIMULATED</source>
        <translation>&amp;استخدام المودم المحاكى</translation>
    </message>
    <message>
        <source>IDS_FRAME_SIMULATED_NEXT_START</source>
        <translation>يُستخدم المودم المحاكى من التشغيل القادم للنطاق العريض المحمول. أغلق البرنامج وشغّله من جديد لتجربته.</translation>
    </message>
    <message>
        <source>IDS_FRAME_REAL_NEXT_START</source>
        <translation>يُستخدم المودم الحقيقي من التشغيل القادم للنطاق العريض المحمول. أغلق البرنامج وشغّله من جديد لاستخدامه.</translation>
    </message>
    <message>
        <source>IDS_FRAME_TECHNOLOGY</source>
        <translation>التقنية: %1</translation>
    </message>
    <message>
        <source>IDS_FRAME_MODEM_PIN</source>
        <translation>إدخال رمز PIN للشريحة...</translation>
    </message>
    <message>
        <source>IDS_FRAME_PIN_TITLE</source>
        <translation>رمز PIN للشريحة</translation>
    </message>
    <message>
        <source>IDS_FRAME_PIN_TEXT</source>
        <translation>الشريحة مقفلة. أدخل رمز PIN الخاص بها (من 4 إلى 8 أرقام) لاستخدام المودم.</translation>
    </message>
    <message>
        <source>IDS_FRAME_PIN_LABEL</source>
        <translation>رمز PIN:</translation>
    </message>
    <message>
        <source>IDS_FRAME_PIN_UNLOCK</source>
        <translation>فتح القفل</translation>
    </message>
    <message>
        <source>IDS_FRAME_PIN_CANCEL</source>
        <translation>إلغاء</translation>
    </message>
    <message>
        <source>IDS_FRAME_PIN_CLOSE</source>
        <translation>إغلاق</translation>
    </message>
    <message>
        <source>IDS_FRAME_PIN_ATTEMPTS</source>
        <translation>المحاولات المتبقية: %1</translation>
    </message>
    <message>
        <source>IDS_FRAME_PIN_CHECKING</source>
        <translation>جارٍ التحقق من رمز PIN...</translation>
    </message>
    <message>
        <source>IDS_FRAME_PIN_TOO_LONG</source>
        <translation>يتكوّن رمز PIN من %1 أرقام على الأكثر؛ هذا الرمز من %2 رقمًا، لذلك لن يُرسل.</translation>
    </message>
    <message>
        <source>IDS_FRAME_PIN_WRONG</source>
        <translation>رمز PIN غير صحيح. المحاولات المتبقية قبل حظر الشريحة: %1</translation>
    </message>
    <message>
        <source>IDS_FRAME_PIN_WRONG_UNKNOWN</source>
        <translation>رمز PIN غير صحيح.</translation>
    </message>
    <message>
        <source>IDS_FRAME_PIN_FAILED</source>
        <translation>تعذّر التحقق من رمز PIN: %1</translation>
    </message>
    <message>
        <source>IDS_FRAME_PIN_PUK_TEXT</source>
        <translation>الشريحة محظورة لأن رمز PIN أُدخل خطأً مرات كثيرة. لا يفك حظرها إلا رمز PUK (مفتاح فك حظر PIN)، وهو رمز من 8 أرقام يعطيك إياه مشغّل شبكة الهاتف: ابحث عنه على البطاقة التي جاءت عليها الشريحة أو اسأل المشغّل. أدخل رمز PUK في هاتف أو بمساعدة المشغّل؛ هذا البرنامج لا يجرّبه، لأن إدخال رمز PUK خطأً مرات كثيرة يجعل الشريحة غير صالحة نهائياً.</translation>
    </message>
    <message>
        <source>IDS_FRAME_PIN_WRONG_LAST</source>
        <translation>رمز PIN غير صحيح. بقيت محاولة واحدة: رمز خاطئ آخر يحظر الشريحة.</translation>
    </message>
</context>
</TS>
