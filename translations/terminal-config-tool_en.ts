<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>ApplicationTitle</name>
    <message>
        <source>终端设备配置工具软件</source>
        <translation>Terminal Device Configuration Tool</translation>
    </message>
</context>
<context>
    <name>MessageBoxDialogs</name>
    <message>
        <source>信息提示：</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>TfrmMain</name>
    <message>
        <source>IP网络广播系统终端设备IP地址配置工具软件 V1.0.3</source>
        <translation>IP Network Broadcast System Terminal Device IP Address Configuration Tool V1.0.3</translation>
    </message>
</context>
</TS>
