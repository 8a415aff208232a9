<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>AddressInUse</name>
    <message>
        <source>更新后设备IP %1 已有设备应答，下载后将发生地址冲突。仍要下载吗？</source>
        <translation>A device already answers at new device IP %1: the download will cause an address conflict. Download anyway?</translation>
    </message>
    <message>
        <source>更新后设备IP %1 已有设备应答（MAC %2），下载后将发生地址冲突。仍要下载吗？</source>
        <translation>A device already answers at new device IP %1 (MAC %2): the download will cause an address conflict. Download anyway?</translation>
    </message>
</context>
<context>
    <name>ApplicationTitle</name>
    <message>
        <source>终端设备配置工具软件</source>
        <translation>Terminal Device Configuration Tool</translation>
    </message>
</context>
<context>
    <name>CheckTexts</name>
    <message>
        <source>%1 已应答（用时 %2 秒）</source>
        <translation>%1 answered (after %2 s)</translation>
    </message>
    <message>
        <source>%1 已应答（MAC %2，用时 %3 秒）</source>
        <translation>%1 answered (MAC %2, after %3 s)</translation>
    </message>
    <message>
        <source>%1 有应答，但来自另一台设备（MAC %2，刚配置的设备为 %3）</source>
        <translation>%1 answered, but from another device (MAC %2; the device just configured is %3)</translation>
    </message>
    <message>
        <source>%1 在 %2 秒内无应答，请检查设备电源和网线</source>
        <translation>No answer from %1 within %2 s: check the device&apos;s power and network cable</translation>
    </message>
    <message>
        <source>无法核对 %1：%2</source>
        <translation>Cannot check %1: %2</translation>
    </message>
    <message>
        <source>已应答（%1 秒）</source>
        <translation>Answered (%1 s)</translation>
    </message>
    <message>
        <source>另一台设备应答</source>
        <translation>Another device answered</translation>
    </message>
    <message>
        <source>无应答</source>
        <translation>No answer</translation>
    </message>
    <message>
        <source>无法核对：</source>
        <translation>Cannot check: </translation>
    </message>
    <message>
        <source>核对被新的核对取代</source>
        <translation>Check replaced by a newer one</translation>
    </message>
    <message>
        <source>核对未完成（程序已关闭）</source>
        <translation>Check not finished (the program was closed)</translation>
    </message>
</context>
<context>
    <name>CsvReader</name>
    <message>
        <source>文件是 UTF-16（Unicode 文本）编码，请另存为 CSV（逗号分隔）</source>
        <translation>The file is in UTF-16 (Unicode Text): save it as CSV (Comma delimited)</translation>
    </message>
    <message>
        <source>文件标明是 UTF-8 编码，其中却有不是 UTF-8 的字节</source>
        <translation>The file is marked as UTF-8 but holds bytes that are not UTF-8</translation>
    </message>
    <message>
        <source>文件既不是 UTF-8 也不是 GBK 编码</source>
        <translation>The file is neither UTF-8 nor GBK</translation>
    </message>
    <message>
        <source>引号没有闭合</source>
        <translation>A quote is not closed</translation>
    </message>
    <message>
        <source>文件中没有表头</source>
        <translation>The file has no header line</translation>
    </message>
</context>
<context>
    <name>DeviceTypeNames</name>
    <message>
        <source>普通终端</source>
        <translation>Ordinary terminal</translation>
    </message>
    <message>
        <source>频道终端</source>
        <translation>Channel terminal</translation>
    </message>
    <message>
        <source>点播终端</source>
        <translation>On-demand terminal</translation>
    </message>
    <message>
        <source>一键报警</source>
        <translation>One-key alarm</translation>
    </message>
    <message>
        <source>寻呼主机</source>
        <translation>Paging station</translation>
    </message>
    <message>
        <source>分区切换</source>
        <translation>Zone switch</translation>
    </message>
    <message>
        <source>音频矩阵</source>
        <translation>Audio matrix</translation>
    </message>
    <message>
        <source>消防矩阵</source>
        <translation>Fire matrix</translation>
    </message>
    <message>
        <source>电源时序</source>
        <translation>Power sequencer</translation>
    </message>
    <message>
        <source>网络收音</source>
        <translation>Network radio</translation>
    </message>
    <message>
        <source>网络CD</source>
        <translation>Network CD</translation>
    </message>
    <message>
        <source>网络功放</source>
        <translation>Network amplifier</translation>
    </message>
    <message>
        <source>KR-9点播终端</source>
        <translation>KR-9 on-demand terminal</translation>
    </message>
</context>
<context>
    <name>DownloadAllRefusal</name>
    <message>
        <source>清单中有多行的当前设备IP相同，请逐行下载！</source>
        <translation>Several rows of the plan have the same current device IP: download them row by row!</translation>
    </message>
    <message>
        <source>清单中第 %1 行的更新后设备IP是第 %2 行的当前设备IP，请逐行下载！</source>
        <translation>The new device IP of row %1 is the current device IP of row %2: download row by row!</translation>
    </message>
</context>
<context>
    <name>DownloadSender</name>
    <message>
        <source>当前设备IP %1 无应答，设备可能未接通或未上电。仍要下载吗？</source>
        <translation>No answer at current device IP %1: the device may be unplugged or off. Download anyway?</translation>
    </message>
</context>
<context>
    <name>FieldFaults</name>
    <message>
        <source>当前设备IP不能为空！</source>
        <translation>Current device IP must not be empty!</translation>
    </message>
    <message>
        <source>不合规则的非法当前设备IP！</source>
        <translation>Invalid current device IP!</translation>
    </message>
    <message>
        <source>更新后设备IP不能为空！</source>
        <translation>New device IP must not be empty!</translation>
    </message>
    <message>
        <source>不合规则的非法更新后设备IP！</source>
        <translation>Invalid new device IP!</translation>
    </message>
    <message>
        <source>服务器IP不能为空！</source>
        <translation>Server IP must not be empty!</translation>
    </message>
    <message>
        <source>不合规则的非法服务器IP！</source>
        <translation>Invalid server IP!</translation>
    </message>
    <message>
        <source>网关地址不能为空！</source>
        <translation>Gateway must not be empty!</translation>
    </message>
    <message>
        <source>不合规则的非法网关地址！</source>
        <translation>Invalid gateway!</translation>
    </message>
    <message>
        <source>数据广播IP不能为空！</source>
        <translation>Data broadcast IP must not be empty!</translation>
    </message>
    <message>
        <source>不合规则的非法数据广播IP！</source>
        <translation>Invalid data broadcast IP!</translation>
    </message>
    <message>
        <source>组播IP不能为空！</source>
        <translation>Multicast IP must not be empty!</translation>
    </message>
    <message>
        <source>不合规则的非法组播IP！</source>
        <translation>Invalid multicast IP!</translation>
    </message>
    <message>
        <source>不合规则的非法%1</source>
        <translation>Invalid %1</translation>
    </message>
    <message>
        <source>%1不能为空！</source>
        <translation>%1 must not be empty!</translation>
    </message>
    <message>
        <source>收音组播IP 不能为空！</source>
        <translation>Radio multicast IP must not be empty!</translation>
    </message>
    <message>
        <source>不合规则的非法的收音组播IP</source>
        <translation>Invalid radio multicast IP</translation>
    </message>
    <message>
        <source>线路组播IP 不能为空！</source>
        <translation>Line multicast IP must not be empty!</translation>
    </message>
    <message>
        <source>不合规则的非法的线路组播IP</source>
        <translation>Invalid line multicast IP</translation>
    </message>
</context>
<context>
    <name>FileOpening</name>
    <message>
        <source>%1 不是普通文件</source>
        <translation>%1 is not a regular file</translation>
    </message>
    <message>
        <source>%1 读回的内容与写入的不同</source>
        <translation>%1 read back differs from what was written</translation>
    </message>
</context>
<context>
    <name>FindDevicesPage</name>
    <message>
        <source>起始IP</source>
        <translation>Start IP</translation>
    </message>
    <message>
        <source>结束IP</source>
        <translation>End IP</translation>
    </message>
    <message>
        <source>开始查找</source>
        <translation>Start search</translation>
    </message>
    <message>
        <source>导出列表</source>
        <translation>Export list</translation>
    </message>
    <message>
        <source>加入清单</source>
        <translation>Add to plan</translation>
    </message>
    <message>
        <source>找到 0 台设备</source>
        <translation>Devices found: 0</translation>
    </message>
    <message>
        <source>本机没有与查找范围同网段的地址，查找经网关进行，找到的设备没有 MAC</source>
        <translation>This PC has no address in the search range&apos;s subnet: the search goes through the gateway and finds no MACs</translation>
    </message>
    <message>
        <source>起始IP不是有效的地址</source>
        <translation>Start IP is not a valid address</translation>
    </message>
    <message>
        <source>结束IP不是有效的地址</source>
        <translation>End IP is not a valid address</translation>
    </message>
    <message>
        <source>起始IP在结束IP之后</source>
        <translation>Start IP comes after End IP</translation>
    </message>
    <message>
        <source>查找范围超过 %1 个地址</source>
        <translation>The search range holds more than %1 addresses</translation>
    </message>
    <message>
        <source>查找未完成：%1</source>
        <translation>The search did not finish: %1</translation>
    </message>
    <message>
        <source>导出列表失败：%1</source>
        <translation>Could not export the list: %1</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>找到 %1 台设备</source>
        <translation>Devices found: %1</translation>
    </message>
</context>
<context>
    <name>FoundModel</name>
    <message>
        <source>IP地址</source>
        <translation>IP address</translation>
    </message>
    <message>
        <source>MAC</source>
        <translation>MAC</translation>
    </message>
    <message>
        <source>厂商</source>
        <translation>Maker</translation>
    </message>
    <message>
        <source>应答时间</source>
        <translation>Reply time</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>仅ARP</source>
        <translation>ARP only</translation>
    </message>
</context>
<context>
    <name>FoundStatus</name>
    <message>
        <source>本机</source>
        <translation>This PC</translation>
    </message>
    <message>
        <source>出厂地址</source>
        <translation>Factory address</translation>
    </message>
    <message>
        <source>本次已配置</source>
        <translation>Configured this session</translation>
    </message>
    <message>
        <source>清单第 %1 行</source>
        <translation>Plan row %1</translation>
    </message>
    <message>
        <source>与清单不符（应为 %1）</source>
        <translation>Differs from plan (expected %1)</translation>
    </message>
    <message>
        <source>MAC 有变化</source>
        <translation>MAC changed</translation>
    </message>
    <message>
        <source>；</source>
        <translation>; </translation>
    </message>
</context>
<context>
    <name>ListExport</name>
    <message>
        <source>正在导出成文件……</source>
        <translation>Exporting to file…</translation>
    </message>
</context>
<context>
    <name>MakerTable</name>
    <message>
        <source>本地管理地址</source>
        <translation>Locally administered</translation>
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
    <name>PendingDownload</name>
    <message>
        <source>当前设备IP %1 上没有设备MAC %2，正在等待该设备应答 …</source>
        <translation>Device MAC %2 is not at current device IP %1; waiting for it to answer …</translation>
    </message>
    <message>
        <source>当前设备IP %1 仍指向已配置的设备（MAC %2，已下载为 %3），正在等待新设备应答 …</source>
        <translation>Current device IP %1 still points to a configured device (MAC %2, set to %3); waiting for a new device to answer …</translation>
    </message>
    <message>
        <source>设备MAC %1 已下载为 %2，未再下载</source>
        <translation>Device MAC %1 was already set to %2; not downloaded again</translation>
    </message>
    <message>
        <source>%1 秒内未见设备MAC %2，未下载</source>
        <translation>Device MAC %2 not seen within %1 s; not downloaded</translation>
    </message>
    <message>
        <source>当前设备IP %1 %2 秒内没有新设备应答，未下载</source>
        <translation>No new device answered at current device IP %1 within %2 s; not downloaded</translation>
    </message>
</context>
<context>
    <name>PlanColumns</name>
    <message>
        <source>序号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>设备类型</source>
        <translation>Device type</translation>
    </message>
    <message>
        <source>当前设备IP</source>
        <translation>Current device IP</translation>
    </message>
    <message>
        <source>当前设备命令端口</source>
        <translation>Current command port</translation>
    </message>
    <message>
        <source>更新后设备IP</source>
        <translation>New device IP</translation>
    </message>
    <message>
        <source>服务器IP</source>
        <translation>Server IP</translation>
    </message>
    <message>
        <source>网关地址</source>
        <translation>Gateway</translation>
    </message>
    <message>
        <source>命令端口</source>
        <translation>Command port</translation>
    </message>
    <message>
        <source>数据端口</source>
        <translation>Data port</translation>
    </message>
    <message>
        <source>服务器端口</source>
        <translation>Server port</translation>
    </message>
    <message>
        <source>设备地址</source>
        <translation>Device address</translation>
    </message>
    <message>
        <source>数据广播IP</source>
        <translation>Data broadcast IP</translation>
    </message>
    <message>
        <source>组播IP</source>
        <translation>Multicast IP</translation>
    </message>
    <message>
        <source>子网掩码</source>
        <translation>Subnet mask</translation>
    </message>
    <message>
        <source>寻呼服务器IP</source>
        <translation>Paging server IP</translation>
    </message>
    <message>
        <source>一键报警主机一地址</source>
        <translation>Alarm host 1 address</translation>
    </message>
    <message>
        <source>一键报警主机二地址</source>
        <translation>Alarm host 2 address</translation>
    </message>
    <message>
        <source>收音组播IP</source>
        <translation>Radio multicast IP</translation>
    </message>
    <message>
        <source>线路组播IP</source>
        <translation>Line multicast IP</translation>
    </message>
    <message>
        <source>设备MAC</source>
        <translation>Device MAC</translation>
    </message>
    <message>
        <source>下载</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>核对</source>
        <translation>Check</translation>
    </message>
    <message>
        <source>MAC</source>
        <translation>MAC</translation>
    </message>
</context>
<context>
    <name>PlanFaults</name>
    <message>
        <source>不合规则：</source>
        <translation>Breaks a rule: </translation>
    </message>
    <message>
        <source>%1：&apos;%2&apos; 不是数字</source>
        <translation>%1: &apos;%2&apos; is not a number</translation>
    </message>
    <message>
        <source>更新后设备IP与第 %1 行相同</source>
        <translation>Same new device IP as row %1</translation>
    </message>
    <message>
        <source>设备MAC与第 %1 行相同</source>
        <translation>Same device MAC as row %1</translation>
    </message>
    <message>
        <source>MAC 格式不对：</source>
        <translation>Not a MAC: </translation>
    </message>
</context>
<context>
    <name>PlanImport</name>
    <message>
        <source>清单过大：%1</source>
        <translation>Plan too large: %1</translation>
    </message>
    <message>
        <source>清单无法导入：%1</source>
        <translation>Cannot import the plan: %1</translation>
    </message>
    <message>
        <source>清单无法导入：第 %1 行：%2</source>
        <translation>Cannot import the plan: line %1: %2</translation>
    </message>
    <message>
        <source>超过 %1 行</source>
        <translation>more than %1 rows</translation>
    </message>
    <message>
        <source>表头中没有清单的列（如“设备类型”“更新后设备IP”）</source>
        <translation>the header has none of the plan&apos;s columns (such as &quot;Device type&quot;, &quot;New device IP&quot;)</translation>
    </message>
    <message>
        <source>清单中没有设备</source>
        <translation>the plan holds no devices</translation>
    </message>
    <message>
        <source>设备类型“%1”既不是类型的名称，也不是 1 到 13</source>
        <translation>device type &quot;%1&quot; is neither a type&apos;s name nor 1 to 13</translation>
    </message>
    <message>
        <source>文件超过 %1 MB</source>
        <translation>the file is larger than %1 MB</translation>
    </message>
</context>
<context>
    <name>PlanModel</name>
    <message>
        <source>当前设备
命令端口</source>
        <translation>Current
command port</translation>
    </message>
    <message>
        <source>命令
端口</source>
        <translation>Command
port</translation>
    </message>
    <message>
        <source>数据
端口</source>
        <translation>Data
port</translation>
    </message>
    <message>
        <source>服务器
端口</source>
        <translation>Server
port</translation>
    </message>
    <message>
        <source>设备
地址</source>
        <translation>Device
address</translation>
    </message>
    <message>
        <source>一键报警
主机一地址</source>
        <translation>Alarm host 1
address</translation>
    </message>
    <message>
        <source>一键报警
主机二地址</source>
        <translation>Alarm host 2
address</translation>
    </message>
</context>
<context>
    <name>PlanPage</name>
    <message>
        <source>Alt+I</source>
        <translation>Alt+I</translation>
    </message>
    <message>
        <source>导入清单</source>
        <translation>Import plan</translation>
    </message>
    <message>
        <source>Alt+T</source>
        <translation>Alt+T</translation>
    </message>
    <message>
        <source>保存清单模板</source>
        <translation>Save plan template</translation>
    </message>
    <message>
        <source>Alt+D</source>
        <translation>Alt+D</translation>
    </message>
    <message>
        <source>下载本行</source>
        <translation>Download row</translation>
    </message>
    <message>
        <source>Alt+A</source>
        <translation>Alt+A</translation>
    </message>
    <message>
        <source>全部下载</source>
        <translation>Download all</translation>
    </message>
    <message>
        <source>Alt+C</source>
        <translation>Alt+C</translation>
    </message>
    <message>
        <source>全部核对</source>
        <translation>Check all</translation>
    </message>
    <message>
        <source>Alt+E</source>
        <translation>Alt+E</translation>
    </message>
    <message>
        <source>导出报告</source>
        <translation>Export report</translation>
    </message>
    <message>
        <source>Alt+U</source>
        <translation>Alt+U</translation>
    </message>
    <message>
        <source>只看未完成</source>
        <translation>Unfinished only</translation>
    </message>
    <message>
        <source>已应答 0 / 0</source>
        <translation>Answered 0 / 0</translation>
    </message>
    <message>
        <source>正在核对 …</source>
        <translation>Checking …</translation>
    </message>
    <message>
        <source>不是单个设备的地址，未核对</source>
        <translation>Not one device&apos;s address; not checked</translation>
    </message>
    <message>
        <source>无法核对：</source>
        <translation>Cannot check: </translation>
    </message>
    <message>
        <source>正在导入清单……</source>
        <translation>Importing the plan…</translation>
    </message>
    <message>
        <source>清单模板保存失败：</source>
        <translation>Could not save the plan template: </translation>
    </message>
    <message>
        <source>正在下载清单……</source>
        <translation>Downloading the plan…</translation>
    </message>
    <message>
        <source>当前设备IP 无应答，未下载</source>
        <translation>No answer at current device IP; not downloaded</translation>
    </message>
    <message>
        <source>另一台设备应答（MAC %1，应为 %2）</source>
        <translation>Another device answered (MAC %1, expected %2)</translation>
    </message>
    <message>
        <source>已应答</source>
        <translation>Answered</translation>
    </message>
    <message>
        <source>无应答</source>
        <translation>No answer</translation>
    </message>
    <message>
        <source>导出报告失败：</source>
        <translation>Could not export the report: </translation>
    </message>
    <message>
        <source>已应答 %1 / %2</source>
        <translation>Answered %1 / %2</translation>
    </message>
    <message>
        <source>，另一台设备 %1</source>
        <translation>, another device %1</translation>
    </message>
    <message>
        <source>导入新清单将清除当前清单的下载和核对结果。继续吗？</source>
        <translation>Importing a new plan clears the downloads and checks of the current plan. Continue?</translation>
    </message>
    <message>
        <source>已发送 %1 行，失败 %2 行，跳过 %3 行</source>
        <translation>Sent %1 rows, %2 failed, %3 skipped</translation>
    </message>
    <message>
        <source>；</source>
        <translation>; </translation>
    </message>
</context>
<context>
    <name>PlanRow</name>
    <message>
        <source>待下载</source>
        <translation>Waiting</translation>
    </message>
    <message>
        <source>已发送</source>
        <translation>Sent</translation>
    </message>
    <message>
        <source>已发送（配置记录写入失败：%1）</source>
        <translation>Sent (could not write the configuration record: %1)</translation>
    </message>
    <message>
        <source>下载配置参数错误！</source>
        <translation>Download failed!</translation>
    </message>
    <message>
        <source>下载配置参数错误！（%1）</source>
        <translation>Download failed! (%1)</translation>
    </message>
</context>
<context>
    <name>ProgressBox</name>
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
    <message>
        <source>连接设备</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>断开设备</source>
        <translation>Disconnect</translation>
    </message>
    <message>
        <source>本机端口：</source>
        <translation>Port:</translation>
    </message>
    <message>
        <source>7520</source>
        <translation>7520</translation>
    </message>
    <message>
        <source>断开</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>密码：</source>
        <translation>Password:</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>  设备参数设置  </source>
        <translation>  Device parameters  </translation>
    </message>
    <message>
        <source>设备类型：</source>
        <translation>Type:</translation>
    </message>
    <message>
        <source>普通终端</source>
        <translation>Ordinary terminal</translation>
    </message>
    <message>
        <source>频道终端</source>
        <translation>Channel terminal</translation>
    </message>
    <message>
        <source>点播终端</source>
        <translation>On-demand terminal</translation>
    </message>
    <message>
        <source>一键报警</source>
        <translation>One-key alarm</translation>
    </message>
    <message>
        <source>寻呼主机</source>
        <translation>Paging station</translation>
    </message>
    <message>
        <source>分区切换</source>
        <translation>Zone switch</translation>
    </message>
    <message>
        <source>音频矩阵</source>
        <translation>Audio matrix</translation>
    </message>
    <message>
        <source>消防矩阵</source>
        <translation>Fire matrix</translation>
    </message>
    <message>
        <source>电源时序</source>
        <translation>Power sequencer</translation>
    </message>
    <message>
        <source>网络收音</source>
        <translation>Network radio</translation>
    </message>
    <message>
        <source>网络CD</source>
        <translation>Network CD</translation>
    </message>
    <message>
        <source>网络功放</source>
        <translation>Network amplifier</translation>
    </message>
    <message>
        <source>KR-9点播终端</source>
        <translation>KR-9 on-demand terminal</translation>
    </message>
    <message>
        <source>当前设备IP：</source>
        <translation>Current IP:</translation>
    </message>
    <message>
        <source>192.168.1.200</source>
        <translation>192.168.1.200</translation>
    </message>
    <message>
        <source>当前设备命令端口：</source>
        <translation>Current cmd port:</translation>
    </message>
    <message>
        <source>7500</source>
        <translation>7500</translation>
    </message>
    <message>
        <source>（默认值：7500）</source>
        <translation>(default: 7500)</translation>
    </message>
    <message>
        <source>更新后设备IP：</source>
        <translation>New device IP:</translation>
    </message>
    <message>
        <source>设备地址：</source>
        <translation>Dev. addr:</translation>
    </message>
    <message>
        <source>200</source>
        <translation>200</translation>
    </message>
    <message>
        <source>（设备地址一般与IP地址最后一位相同）</source>
        <translation>(usually the last part of the IP)</translation>
    </message>
    <message>
        <source>服务器IP：</source>
        <translation>Server IP:</translation>
    </message>
    <message>
        <source>192.168.1.248</source>
        <translation>192.168.1.248</translation>
    </message>
    <message>
        <source>（默认值：192.168.1.248）</source>
        <translation>(default: 192.168.1.248)</translation>
    </message>
    <message>
        <source>命令端口：</source>
        <translation>Cmd port:</translation>
    </message>
    <message>
        <source>网关地址：</source>
        <translation>Gateway:</translation>
    </message>
    <message>
        <source>192.168.1.1</source>
        <translation>192.168.1.1</translation>
    </message>
    <message>
        <source>（默认值：192.168.1.1）</source>
        <translation>(default: 192.168.1.1)</translation>
    </message>
    <message>
        <source>数据端口：</source>
        <translation>Data port:</translation>
    </message>
    <message>
        <source>7510</source>
        <translation>7510</translation>
    </message>
    <message>
        <source>（默认值：7510）</source>
        <translation>(default: 7510)</translation>
    </message>
    <message>
        <source>数据广播IP：</source>
        <translation>Broadcast:</translation>
    </message>
    <message>
        <source>255.255.255.255</source>
        <translation>255.255.255.255</translation>
    </message>
    <message>
        <source>（默认值：255.255.255.255）</source>
        <translation>(default: 255.255.255.255)</translation>
    </message>
    <message>
        <source>服务器端口：</source>
        <translation>Server port:</translation>
    </message>
    <message>
        <source>（默认值：7520）</source>
        <translation>(default: 7520)</translation>
    </message>
    <message>
        <source>组播IP：</source>
        <translation>Multicast IP:</translation>
    </message>
    <message>
        <source>224.0.1.48</source>
        <translation>224.0.1.48</translation>
    </message>
    <message>
        <source>子网掩码：</source>
        <translation>Netmask:</translation>
    </message>
    <message>
        <source>255.255.255.0</source>
        <translation>255.255.255.0</translation>
    </message>
    <message>
        <source>寻呼服务器IP：</source>
        <translation>Paging server IP:</translation>
    </message>
    <message>
        <source>一键报警主机一地址：</source>
        <translation>Alarm host 1 addr:</translation>
    </message>
    <message>
        <source>0</source>
        <translation>0</translation>
    </message>
    <message>
        <source>一键报警主机二地址：</source>
        <translation>Alarm host 2 addr:</translation>
    </message>
    <message>
        <source>收音组播IP：</source>
        <translation>Radio mcast:</translation>
    </message>
    <message>
        <source>0.0.0.0</source>
        <translation>0.0.0.0</translation>
    </message>
    <message>
        <source>线路组播IP：</source>
        <translation>Line mcast:</translation>
    </message>
    <message>
        <source>下载配置参数</source>
        <translation>Download settings</translation>
    </message>
    <message>
        <source>下载完成后地址自动加1</source>
        <translation>Count up after download</translation>
    </message>
    <message>
        <source>本机没有与当前设备IP同网段的地址，命令可能无法到达设备</source>
        <translation>This PC has no address in the device&apos;s subnet: the command may not reach it</translation>
    </message>
    <message>
        <source>  更改服务器IP </source>
        <translation>  Server IP </translation>
    </message>
    <message>
        <source>原服务器IP：</source>
        <translation>Current IP:</translation>
    </message>
    <message>
        <source>服务管理端口：</source>
        <translation>Service port:</translation>
    </message>
    <message>
        <source>7550</source>
        <translation>7550</translation>
    </message>
    <message>
        <source>更新服务器IP：</source>
        <translation>New server IP:</translation>
    </message>
    <message>
        <source>192</source>
        <translation>192</translation>
    </message>
    <message>
        <source>.</source>
        <translation>.</translation>
    </message>
    <message>
        <source>168</source>
        <translation>168</translation>
    </message>
    <message>
        <source>1</source>
        <translation>1</translation>
    </message>
    <message>
        <source>248</source>
        <translation>248</translation>
    </message>
    <message>
        <source>255</source>
        <translation>255</translation>
    </message>
    <message>
        <source>默认网关：</source>
        <translation>Gateway:</translation>
    </message>
    <message>
        <source>连接名称：</source>
        <translation>Adapter:</translation>
    </message>
    <message>
        <source>本地连接</source>
        <translation>本地连接</translation>
    </message>
    <message>
        <source>本地连接 1</source>
        <translation>本地连接 1</translation>
    </message>
    <message>
        <source>本地连接 2</source>
        <translation>本地连接 2</translation>
    </message>
    <message>
        <source>立即更新服务器IP</source>
        <translation>Update server IP now</translation>
    </message>
    <message>
        <source>  数据发送测试  </source>
        <translation>  Send test  </translation>
    </message>
    <message>
        <source>数据发送</source>
        <translation>Send data</translation>
    </message>
    <message>
        <source>对方IP：</source>
        <translation>Peer IP:</translation>
    </message>
    <message>
        <source>对方端口：</source>
        <translation>Peer port:</translation>
    </message>
    <message>
        <source>数据1：</source>
        <translation>Byte 1:</translation>
    </message>
    <message>
        <source>数据2：</source>
        <translation>Byte 2:</translation>
    </message>
    <message>
        <source>数据3：</source>
        <translation>Byte 3:</translation>
    </message>
    <message>
        <source>数据4：</source>
        <translation>Byte 4:</translation>
    </message>
    <message>
        <source>数据5：</source>
        <translation>Byte 5:</translation>
    </message>
    <message>
        <source>数据6：</source>
        <translation>Byte 6:</translation>
    </message>
    <message>
        <source>数据7：</source>
        <translation>Byte 7:</translation>
    </message>
    <message>
        <source>数据8：</source>
        <translation>Byte 8:</translation>
    </message>
    <message>
        <source>数据9：</source>
        <translation>Byte 9:</translation>
    </message>
    <message>
        <source>数据10：</source>
        <translation>Byte 10:</translation>
    </message>
    <message>
        <source>数据个数：</source>
        <translation>Bytes:</translation>
    </message>
    <message>
        <source>2</source>
        <translation>2</translation>
    </message>
    <message>
        <source>3</source>
        <translation>3</translation>
    </message>
    <message>
        <source>4</source>
        <translation>4</translation>
    </message>
    <message>
        <source>5</source>
        <translation>5</translation>
    </message>
    <message>
        <source>6</source>
        <translation>6</translation>
    </message>
    <message>
        <source>7</source>
        <translation>7</translation>
    </message>
    <message>
        <source>8</source>
        <translation>8</translation>
    </message>
    <message>
        <source>9</source>
        <translation>9</translation>
    </message>
    <message>
        <source>10</source>
        <translation>10</translation>
    </message>
    <message>
        <source>发送</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>允许接收数据</source>
        <translation>Receive data</translation>
    </message>
    <message>
        <source>数据字节个数：</source>
        <translation>Bytes shown:</translation>
    </message>
    <message>
        <source>53</source>
        <translation>53</translation>
    </message>
    <message>
        <source>接收到的数据条数：</source>
        <translation>Received:</translation>
    </message>
    <message>
        <source>清零</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>仅显示数据</source>
        <translation>Data only</translation>
    </message>
    <message>
        <source>数据接收</source>
        <translation>Received data</translation>
    </message>
    <message>
        <source>  设备配置界面  </source>
        <translation>  Device configuration  </translation>
    </message>
    <message>
        <source>设置界面已锁定，请首先点击连接设备按键</source>
        <translation>Locked: press Connect first</translation>
    </message>
    <message>
        <source>版权所有 © 保留所有权利</source>
        <translation>Copyright © All rights reserved</translation>
    </message>
    <message>
        <source>  批量配置  </source>
        <translation>  Site plan  </translation>
    </message>
    <message>
        <source>  查找设备  </source>
        <translation>  Find devices  </translation>
    </message>
    <message>
        <source>请输入正确的密码！</source>
        <translation>Please enter the correct password!</translation>
    </message>
    <message>
        <source>连接</source>
        <translation>On</translation>
    </message>
    <message>
        <source>快捷键：%1</source>
        <translation>Shortcut: %1</translation>
    </message>
    <message>
        <source>下载配置参数错误！</source>
        <translation>Download of the settings failed!</translation>
    </message>
    <message>
        <source>正在核对 %1 …</source>
        <translation>Checking %1 …</translation>
    </message>
    <message>
        <source>%1 不是单个设备的地址，未核对</source>
        <translation>Not checked: %1 is not one device&apos;s address</translation>
    </message>
    <message>
        <source>下载配置参数完成！</source>
        <translation>Settings downloaded!</translation>
    </message>
    <message>
        <source>配置记录写入失败：%1</source>
        <translation>配置记录.csv could not be written: %1</translation>
    </message>
    <message>
        <source>地址已到上限，未自动加1！</source>
        <translation>The address is at its limit: not counted up!</translation>
    </message>
    <message>
        <source>%1；配置记录写入失败：%2</source>
        <translation>%1; 配置记录.csv could not be written: %2</translation>
    </message>
    <message>
        <source>无效IP设置，</source>
        <translation>Invalid IP, </translation>
    </message>
    <message>
        <source>无效子网掩码设置，</source>
        <translation>Invalid subnet mask, </translation>
    </message>
    <message>
        <source>无效默认网关IP设置，</source>
        <translation>Invalid default gateway, </translation>
    </message>
    <message>
        <source>%1IP段不允许为空！</source>
        <translation>%1no part may be empty!</translation>
    </message>
    <message>
        <source>%1IP段不允许大于255！</source>
        <translation>%1no part may be above 255!</translation>
    </message>
    <message>
        <source>%1IP段不允许小于0！</source>
        <translation>%1no part may be below 0!</translation>
    </message>
    <message>
        <source>%1IP段不允许全为0！</source>
        <translation>%1the parts may not all be 0!</translation>
    </message>
    <message>
        <source>%1IP段不允许全为255！</source>
        <translation>%1the parts may not all be 255!</translation>
    </message>
    <message>
        <source>连接名称不允许为空！</source>
        <translation>Connection name must not be empty!</translation>
    </message>
    <message>
        <source>连接名称含有无法记录的字符！</source>
        <translation>Connection name holds characters that cannot be logged!</translation>
    </message>
    <message>
        <source>连接名称不允许包含换行！</source>
        <translation>Connection name must not contain a line break!</translation>
    </message>
    <message>
        <source>IP=%1 子网掩码=%2 默认网关=%3</source>
        <translation>IP=%1 Subnet mask=%2 Default gateway=%3</translation>
    </message>
    <message>
        <source>服务器网络配置:

  服务器IP = %1

  子网掩码 = %2

  默认网关 = %3

 网络连接 = %4</source>
        <translation>Server network settings:

  Server IP = %1

  Subnet mask = %2

  Default gateway = %3

 Connection = %4</translation>
    </message>
    <message>
        <source>上次写入 %1 未完成，已恢复原内容。</source>
        <translation>The last write of %1 did not finish: its earlier content is restored.</translation>
    </message>
    <message>
        <source>确实需要立即更新服务器IP吗？请谨慎使用该功能！</source>
        <translation>Really update the server IP now? Use this with care!</translation>
    </message>
    <message>
        <source>请再次确认，确实需要立即更新服务器IP吗？ %1</source>
        <translation>Please confirm again: really update the server IP now? %1</translation>
    </message>
    <message>
        <source>更新服务器IP错误！</source>
        <translation>Updating the server IP failed!</translation>
    </message>
    <message>
        <source>更新服务器地址完成，请记住当前修改后的服务器IP，并且等候1分钟，然后关闭服务器主机重启系统，同时也重新启动当前客户端软件！</source>
        <translation>Server address updated. Note the new server IP, wait 1 minute, then shut down and restart the server host, and restart this client software too!</translation>
    </message>
    <message>
        <source>清除数据</source>
        <translation>Clear data</translation>
    </message>
    <message>
        <source>导出成文件</source>
        <translation>Export to a file</translation>
    </message>
    <message>
        <source>%1 正被另一个程序使用，请稍后再试。服务器IP未更新。</source>
        <translation>%1 is in use by another program, please try again later. Server IP not updated.</translation>
    </message>
    <message>
        <source>%1 无法写入：%2。服务器IP未更新。</source>
        <translation>%1 cannot be written: %2. Server IP not updated.</translation>
    </message>
</context>
<context>
    <name>ToolFilesFolder</name>
    <message>
        <source>数据文件夹不可写入（%1），IPSet.Ini 和配置记录.csv 可能无法保存。</source>
        <translation>The data folder cannot be written (%1): IPSet.Ini and 配置记录.csv may not be saved.</translation>
    </message>
    <message>
        <source>程序所在文件夹不可写入（%1），IPSet.Ini 和配置记录.csv 可能无法保存。请把程序解压到可写入的文件夹（如桌面）后再运行。</source>
        <translation>The program&apos;s folder cannot be written (%1): IPSet.Ini and 配置记录.csv may not be saved. Unpack the program into a folder you can write to (such as the desktop) and run it again.</translation>
    </message>
</context>
<context>
    <name>TypeFields</name>
    <message>
        <source>报警主机一IP：</source>
        <translation>Alarm host 1 IP:</translation>
    </message>
    <message>
        <source>报警主机二IP：</source>
        <translation>Alarm host 2 IP:</translation>
    </message>
    <message>
        <source>子网掩码：</source>
        <translation>Subnet mask:</translation>
    </message>
    <message>
        <source>点播服务器IP：</source>
        <translation>On-demand server:</translation>
    </message>
    <message>
        <source>寻呼服务器IP：</source>
        <translation>Paging server IP:</translation>
    </message>
    <message>
        <source>从属功放设备编号：</source>
        <translation>Amplifier number:</translation>
    </message>
    <message>
        <source>组播IP：</source>
        <translation>Multicast IP:</translation>
    </message>
</context>
</TS>
