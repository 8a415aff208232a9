<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>Form</name>
    <message>
        <source>已译标签</source>
        <translation>A translated label</translation>
    </message>
</context>
<context>
    <name>Shown</name>
    <message>
        <source>已译</source>
        <translation>Translated</translation>
    </message>
    <message>
        <source>待译</source>
        <translation type="unfinished">Not yet</translation>
    </message>
    <message>
        <source>空译</source>
        <translation></translation>
    </message>
    <message>
        <source>已删</source>
        <translation>Removed from the sources</translation>
    </message>
</context>
</TS>
